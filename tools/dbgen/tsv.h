// The tab-separated tables of data/sources: one header row, then rows whose first column is the
// CAS number (the 40-row extracts have the compound's name second). Cells are kept as the text
// of the file, so that a copied coefficient keeps every digit that the source printed, and each
// row keeps its line, so that a fault is shown where it is.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dbgen {

class Table {
public:
    // Reads DIR/FILE; throws std::runtime_error when the file is missing or malformed.
    Table(const std::filesystem::path& dir, const std::string& file);

    const std::string& file() const { return file_; }
    // Index of the first row of the compound, or -1.
    int find(const std::string& cas) const;
    bool has(const std::string& cas) const { return find(cas) >= 0; }
    // Every row of the compound, in file order.
    std::vector<int> rows_of(const std::string& cas) const;
    std::size_t size() const { return rows_.size(); }
    long line(int row) const { return lines_.at(static_cast<std::size_t>(row)); }
    // "FILE:LINE", for messages.
    std::string where(int row) const { return file_ + ":" + std::to_string(line(row)); }
    bool has_column(const std::string& column) const;

    // The cell text of a row under the column whose header is `column` (exact match).
    const std::string& text(int row, const std::string& column) const;
    bool empty(int row, const std::string& column) const { return text(row, column).empty(); }
    // The cell as a number; throws when the cell is empty or not a number.
    long double num(int row, const std::string& column) const;
    // The same for the first row of a compound.
    const std::string& text(const std::string& cas, const std::string& column) const;
    long double num(const std::string& cas, const std::string& column) const;

private:
    int column_index(const std::string& column) const;

    std::string file_;
    std::vector<std::string> header_;
    std::vector<std::vector<std::string>> rows_;
    std::vector<long> lines_;
};

// A number written as text, converted once (strtold).
long double parse_number(const std::string& text, const std::string& where);

}  // namespace dbgen
