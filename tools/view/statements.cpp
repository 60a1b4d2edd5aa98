#include "statements.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "records/files.h"
#include "records/walk.h"

namespace qmview {

namespace {

constexpr int kRecordLength = 1024;

enum MarkKind : std::uint8_t { kUnwritten = 0, kLiteral = 1, kNumber = 2, kText = 3 };

// The words in which the writer spells out NaN and the infinities, right-justified in the field.
bool special_value(std::string_view field, float& v) {
    std::size_t b = 0;
    while (b < field.size() && field[b] == ' ') ++b;
    const std::string_view w = field.substr(b);
    if (w == "NaN") {
        v = __builtin_nanf("");
    } else if (w == "Infinity" || w == "Inf") {
        v = __builtin_inff();
    } else if (w == "-Infinity" || w == "-Inf") {
        v = -__builtin_inff();
    } else {
        return false;
    }
    return true;
}

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

std::string shown_line(std::string_view line) {
    std::string out;
    for (std::size_t k = 0; k < line.size() && k < 80; ++k) {
        const unsigned char c = static_cast<unsigned char>(line[k]);
        if (c < 32 || c == 127) {
            out += '^';
            out += static_cast<char>(c == 127 ? '?' : c + 64);
        } else {
            out += static_cast<char>(c);
        }
    }
    if (line.size() > 80) out += "...";
    return out;
}

// ----- Lines ----------------------------------------------------------------------------------

bool Lines::load(const std::string& path, std::string& error) {
    name_ = path;
    text_.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    char buf[1 << 16];
    for (;;) {
        const ssize_t k = ::read(fd, buf, sizeof buf);
        if (k > 0) {
            text_.append(buf, static_cast<std::size_t>(k));
            continue;
        }
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) {
            error = path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        break;
    }
    ::close(fd);
    return split(text_, error);
}

bool Lines::load_memory(std::string_view data, std::string_view name, std::string& error) {
    name_ = std::string(name);
    text_.clear();
    return split(data, error);
}

std::string_view Lines::span(std::size_t first, std::size_t n) const {
    const char* from = lines_[first].data();
    // A line ends where the next begins; the last one at the end of the data.
    const char* to = first + n < lines_.size() ? lines_[first + n].data() : data_.data() + data_.size();
    return {from, static_cast<std::size_t>(to - from)};
}

bool Lines::split(std::string_view data, std::string& error) {
    lines_.clear();
    data_ = data;
    qm::InputFile in;
    in.open_memory(data, name_);
    for (;;) {
        std::string_view line;
        const qm::InputFile::Outcome o = in.next_line(line);
        if (o == qm::InputFile::kEnd) return true;
        if (o != qm::InputFile::kLine) {
            error = name_ + ", line " + std::to_string(in.line_number()) + ": longer than " +
                    std::to_string(qm::InputFile::kMaxLine) + " characters, which no record of QUELMORA is";
            return false;
        }
        lines_.push_back(line);
    }
}

// ----- StatementReader ------------------------------------------------------------------------

namespace {

// The walk of a format over the items of a read: where each literal and each field stands, and
// how long each record is.
struct LayoutWalk {
    std::vector<std::vector<std::uint16_t>>& image;
    std::vector<std::size_t>& length;
    const qm::Target* item;
    const qm::Target* last;
    std::size_t max_records;
    using Spot = StatementReader::Spot;
    std::vector<Spot>& spots;
    std::uint32_t element = 0;
    std::size_t rec = 0;
    int pos = 0;
    int end = 0;
    bool bad = false;

    void start() {
        if (image.size() <= rec) image.resize(rec + 1, std::vector<std::uint16_t>(kRecordLength, 0));
        if (length.size() <= rec) length.resize(rec + 1, 0);
    }

    bool items_left() const { return item != last; }
    bool stopped() const { return bad; }
    void scale(int) {}
    void tab(int col) { pos = col - 1; }
    void tab_right(int n) { pos += n; }
    void endless() { bad = true; }

    void mark(int n, MarkKind kind, const char* p) {
        if (pos < 0 || pos + n > kRecordLength) {
            bad = true;
            return;
        }
        std::vector<std::uint16_t>& row = image[rec];
        for (int k = 0; k < n; ++k)
            row[static_cast<std::size_t>(pos + k)] =
                static_cast<std::uint16_t>(kind << 8 | (p != nullptr ? static_cast<unsigned char>(p[k]) : 0));
        pos += n;
        if (n > 0 && pos > end) end = pos;
    }

    void literal(const char* p, int n) { mark(n, kLiteral, p); }

    void data(const qm::Node& n) {
        const qm::Target& t = *item;
        void* e = t.element(element);
        if (++element >= t.count) {
            ++item;
            element = 0;
            while (item != last && item->count == 0) ++item;
        }
        const bool text = n.op == qm::Op::A;
        const int w = text && n.w == 0 ? static_cast<int>(t.len) : n.w;
        spots.push_back({rec, pos, w, e, t.kind, !text});
        mark(w, text ? kText : kNumber, nullptr);
    }

    void next_record() {
        length[rec] = static_cast<std::size_t>(end);
        ++rec;
        pos = end = 0;
        if (rec >= max_records) {
            bad = true;
            return;
        }
        start();
    }

    void finish() { length[rec] = static_cast<std::size_t>(end); }
};

}  // namespace

bool StatementReader::check_layout(const qm::Format& f, std::initializer_list<qm::Target> items) {
    specials_.clear();
    fields_.clear();
    records_ = 0;
    const std::size_t left = lines_.size() > at_ ? lines_.size() - at_ : 0;
    if (left == 0) {
        bad_record_ = at_;
        return false;
    }
    spots_.clear();
    LayoutWalk w{image_, length_, items.begin(), items.end(), left, spots_};
    while (w.item != w.last && w.item->count == 0) ++w.item;
    w.start();
    qm::walk(f, w);
    const std::size_t nrec = w.rec + 1;
    bool ok = !w.bad;
    if (ok) w.finish();
    std::size_t bad = at_ + std::min(w.rec, left - 1);
    for (std::size_t r = 0; ok && r < nrec; ++r) {
        const std::string_view line = lines_[at_ + r];
        const std::vector<std::uint16_t>& row = image_[r];
        const std::size_t len = length_[r];
        if (line.size() != len) {
            ok = false;
            bad = at_ + r;
            break;
        }
        for (std::size_t c = 0; c < len; ++c) {
            const std::uint16_t m = row[c];
            const int kind = m >> 8;
            const char want = kind == kUnwritten ? ' ' : static_cast<char>(m & 0xff);
            if ((kind == kUnwritten || kind == kLiteral) && line[c] != want) {
                ok = false;
                bad = at_ + r;
                break;
            }
        }
    }
    if (ok) {
        for (const Spot& s : spots_) {
            const std::string_view line = lines_[at_ + s.record];
            const std::string_view text = line.substr(static_cast<std::size_t>(s.col), static_cast<std::size_t>(s.w));
            fields_.push_back({text, at_ + s.record});
            if (!s.numeric) continue;
            float v = 0.0f;
            if (blank(text)) {
                ok = false;
                bad = at_ + s.record;
                break;
            }
            if (s.kind == qm::Target::Kind::Real && special_value(text, v))
                specials_.push_back({s.record, s.col, s.w, s.element, v});
        }
    }
    // The marks go, for the next statement: every record's up to its end.
    for (std::size_t r = 0; r <= w.rec && r < image_.size(); ++r) {
        const std::size_t end = r < w.rec || ok ? length_[r] : static_cast<std::size_t>(w.end);
        std::fill(image_[r].begin(), image_[r].begin() + static_cast<long>(std::min<std::size_t>(end, kRecordLength)), 0);
        length_[r] = 0;
    }
    bad_record_ = bad;
    if (ok) records_ = nrec;
    return ok;
}

bool StatementReader::matches(const qm::Format& f, std::initializer_list<qm::Target> items) {
    return check_layout(f, items);
}

bool StatementReader::read(const qm::Format& f, std::initializer_list<qm::Target> items, std::string_view what) {
    if (!check_layout(f, items)) return fail(bad_record_, "expected " + std::string(what));
    const std::string_view first = lines_[at_];
    std::string_view span = lines_.span(at_, records_);
    if (!specials_.empty()) {
        // A word stands in for the value: the reader reads the blanked field, and the value
        // goes in afterwards.
        scratch_.assign(span);
        for (const Special& s : specials_) {
            const std::size_t off = static_cast<std::size_t>(lines_[at_ + s.record].data() - first.data());
            std::memset(scratch_.data() + off + static_cast<std::size_t>(s.col), ' ', static_cast<std::size_t>(s.w));
        }
        span = scratch_;
    }
    qm::InputFile in;
    in.open_memory(span, lines_.name());
    const qm::ReadOutcome o = qm::read_status(in, f, items);
    if (o != qm::kRead) {
        // The field that the reader could not take.
        for (const Field& fl : fields_) {
            float r = 0.0f;
            std::int32_t i = 0;
            if (blank(fl.text)) continue;
            if (qm::read_real_field(fl.text, 0, r) || qm::read_integer_field(fl.text, i)) continue;
            bool special = false;
            for (const Special& s : specials_) special = special || lines_[at_ + s.record].data() + s.col == fl.text.data();
            if (special) continue;
            const long col = static_cast<long>(fl.text.data() - lines_[fl.line].data()) + 1;
            return fail(fl.line, "columns " + std::to_string(col) + "-" +
                                     std::to_string(col + static_cast<long>(fl.text.size()) - 1) +
                                     " cannot be read as a number in " + std::string(what));
        }
        return fail(at_ + static_cast<std::size_t>(std::max(0L, in.line_number() - 1)),
                    "cannot be read as " + std::string(what));
    }
    for (const Special& s : specials_) *static_cast<float*>(s.element) = s.value;
    at_ += records_;
    return true;
}

bool StatementReader::read_exact(std::string_view records_crlf, std::string_view what) {
    std::size_t k = at_;
    std::size_t from = 0;
    while (from < records_crlf.size()) {
        std::size_t end = records_crlf.find("\r\n", from);
        if (end == std::string_view::npos) end = records_crlf.size();
        const std::string_view want = records_crlf.substr(from, end - from);
        if (k >= lines_.size() || lines_[k] != want) return fail(k, "expected " + std::string(what));
        ++k;
        from = end + 2;
    }
    records_ = k - at_;
    at_ = k;
    return true;
}

bool StatementReader::fail(std::size_t k, std::string_view message) {
    if (k < lines_.size()) {
        error_ = lines_.name() + ", line " + std::to_string(k + 1) + ": " + std::string(message) +
                 " (the line reads \"" + shown_line(lines_[k]) + "\")";
    } else {
        error_ = lines_.name() + ", line " + std::to_string(lines_.size() + 1) +
                 ": the file ends here, where it should go on: " + std::string(message);
    }
    return false;
}

}  // namespace qmview
