#include "records/writer.h"

#include <cstdio>
#include <cstring>

#include "records/numedit.h"
#include "records/walk.h"

namespace qm {

namespace {

constexpr int kRecordLength = 1024;

// A record being built. Columns beyond the record end are always blank, so a record begins
// blank without clearing the whole buffer.
struct RecordBuffer {
    char col[kRecordLength];
    int end = 0;  // rightmost column written so far
    RecordBuffer() { std::memset(col, ' ', sizeof col); }
    void reset() {
        std::memset(col, ' ', static_cast<std::size_t>(end));
        end = 0;
    }
};

[[noreturn]] void programming_error(const char* what, const Format& f) {
    char msg[1200];
    std::snprintf(msg, sizeof msg, " ERROR: write statement failed (%s) in format %s; run terminated", what, f.text);
    fail_run(msg);
}

class WriteStatement {
public:
    WriteStatement(RecordSink* out, RecordBuffer& rec, const Format& f, std::initializer_list<Item> items)
        : out_(out), rec_(rec), f_(f), item_(items.begin()), last_(items.end()) {}

    bool items_left() const { return item_ != last_; }
    bool stopped() const { return false; }
    void scale(int k) { scale_ = k; }
    void tab(int col) { pos_ = col - 1; }
    void tab_right(int n) { pos_ += n; }
    [[noreturn]] void endless() { programming_error("items left but no data descriptor to take them", f_); }

    void literal(const char* p, int n) { std::memcpy(field(n), p, static_cast<std::size_t>(n)); }

    void data(const Node& n) {
        const Item& it = *item_++;
        switch (n.op) {
            case Op::A: {
                if (it.kind != Item::Kind::Text) programming_error("A needs a text item", f_);
                const int len = static_cast<int>(it.n);
                const int w = n.w > 0 ? n.w : len;
                char* p = field(w);
                if (w > len) {
                    std::memset(p, ' ', static_cast<std::size_t>(w - len));
                    std::memcpy(p + (w - len), it.s, static_cast<std::size_t>(len));
                } else {
                    std::memcpy(p, it.s, static_cast<std::size_t>(w));
                }
                return;
            }
            case Op::I:
                if (it.kind != Item::Kind::Int) programming_error("I needs an integer item", f_);
                edit_integer(field(n.w), n.w, n.d, it.i);
                return;
            case Op::G:
                if (it.kind != Item::Kind::Real) programming_error("G needs a real item", f_);
                edit_real(field(n.w), n.w, n.d, scale_, it.r);
                return;
            default:
                programming_error("descriptor not for output", f_);
        }
    }

    void next_record() {
        if (out_ == nullptr) programming_error("an internal write has one record", f_);
        out_->put_record(rec_.col, static_cast<std::size_t>(rec_.end));
        rec_.reset();
        pos_ = 0;
    }

    void finish() { next_record(); }

private:
    // The columns of a field of n characters at the current position; the position moves on.
    char* field(int n) {
        if (pos_ < 0 || pos_ + n > kRecordLength) programming_error("record longer than 1024 columns", f_);
        char* p = rec_.col + pos_;
        pos_ += n;
        if (pos_ > rec_.end) rec_.end = pos_;
        return p;
    }

    RecordSink* out_;
    RecordBuffer& rec_;
    const Format& f_;
    const Item* item_;
    const Item* last_;
    int pos_ = 0;
    int scale_ = 0;
};

RecordBuffer& shared_record() {
    static RecordBuffer rec;
    return rec;
}

}  // namespace

void write(RecordSink& out, const Format& f, std::initializer_list<Item> items) {
    WriteStatement st(&out, shared_record(), f, items);
    walk(f, st);
    st.finish();
}

void write_list(RecordSink& out, std::initializer_list<Item> items) {
    static constexpr Format kText = fmt("A");
    RecordBuffer& rec = shared_record();
    int pos = 0;
    for (const Item& it : items) {
        if (it.kind != Item::Kind::Text) programming_error("list-directed write of a non-text item", kText);
        const int n = static_cast<int>(it.n);
        if (pos + n > kRecordLength) programming_error("record longer than 1024 columns", kText);
        std::memcpy(rec.col + pos, it.s, static_cast<std::size_t>(n));
        pos += n;
    }
    if (pos > rec.end) rec.end = pos;
    out.put_record(rec.col, static_cast<std::size_t>(rec.end));
    rec.reset();
}

void write_internal(char* dst, std::size_t len, const Format& f, std::initializer_list<Item> items) {
    RecordBuffer rec;
    WriteStatement st(nullptr, rec, f, items);
    walk(f, st);
    if (static_cast<std::size_t>(rec.end) > len) programming_error("internal record too short", f);
    const std::size_t n = len < sizeof rec.col ? len : sizeof rec.col;
    std::memcpy(dst, rec.col, n);
    std::memset(dst + n, ' ', len - n);
}

}  // namespace qm
