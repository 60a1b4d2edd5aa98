#include "records/writer.h"

#include <cstdint>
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

// A write statement replayed. Once a format has been walked for a list of numeric items, the
// place of every literal and field is known; a later statement with the same format and as many
// items of the same kinds puts them straight into their columns. The plan is made by the walk
// itself, so the two cannot differ.
struct Step {
    enum class Kind : std::uint8_t { Literal, Integer, Real, Record };
    Kind kind = Kind::Literal;
    std::int16_t col = 0;    // 0-based column of the literal or field
    std::int16_t w = 0;      // field width
    std::int16_t d = 0;      // digits (I: at least m digits)
    std::int16_t scale = 0;  // scale factor in force
    std::uint16_t len = 0;   // literal length; record end of a Record step
    std::uint16_t item = 0;  // index of the item
    const char* text = nullptr;
    RealEditor edit = nullptr;
};

struct Plan {
    static constexpr int kMaxSteps = 96;
    const char* format = nullptr;  // the text of the format: a format is made from a constant text
    std::uint32_t items = 0;
    std::uint64_t kinds = 0;  // one bit per item: 1 for a real
    int count = 0;
    bool complete = true;
    Step steps[kMaxSteps];

    void add(const Step& s) {
        if (count == kMaxSteps) {
            complete = false;
            return;
        }
        steps[count++] = s;
    }
};

// Plans by format, items and kinds: a small open-addressed table filled as formats are met.
constexpr int kPlans = 128;
Plan g_plans[kPlans];

Plan* probe_plans(const Format& f, std::uint32_t items, std::uint64_t kinds, bool& found);

// The item kinds as bits; false when a plan cannot serve the list (texts, or too many items).
bool numeric_kinds(std::initializer_list<Item> items, std::uint64_t& kinds) {
    if (items.size() > 64) return false;
    kinds = 0;
    int k = 0;
    for (const Item& it : items) {
        if (it.kind == Item::Kind::Text) return false;
        if (it.kind == Item::Kind::Real) kinds |= std::uint64_t{1} << k;
        ++k;
    }
    return true;
}

Plan* find_plan(const Format& f, std::uint32_t items, std::uint64_t kinds, bool& found) {
    // Statements come in runs of the same format (the rows of a table): the last plan first.
    static Plan* last = nullptr;
    if (last != nullptr && last->format == f.text && last->items == items && last->kinds == kinds) {
        found = true;
        return last;
    }
    Plan* p = probe_plans(f, items, kinds, found);
    if (found) last = p;
    return p;
}

Plan* probe_plans(const Format& f, std::uint32_t items, std::uint64_t kinds, bool& found) {
    std::size_t h = (reinterpret_cast<std::uintptr_t>(f.text) >> 3) ^ (items * 0x9E37u) ^ static_cast<std::size_t>(kinds);
    for (int probe = 0; probe < 8; ++probe) {
        Plan& p = g_plans[(h + static_cast<std::size_t>(probe)) % kPlans];
        if (p.format == nullptr) {
            found = false;
            return &p;
        }
        if (p.format == f.text && p.items == items && p.kinds == kinds) {
            found = true;
            return &p;
        }
    }
    found = false;
    return nullptr;
}

[[noreturn]] void programming_error(const char* what, const Format& f) {
    char msg[1200];
    std::snprintf(msg, sizeof msg, " ERROR: write statement failed (%s) in format %s; run terminated", what, f.text);
    fail_run(msg);
}

class WriteStatement {
public:
    WriteStatement(RecordSink* out, RecordBuffer& rec, const Format& f, std::initializer_list<Item> items)
        : out_(out), rec_(rec), f_(f), first_(items.begin()), item_(items.begin()), last_(items.end()) {}

    bool items_left() const { return item_ != last_; }
    bool stopped() const { return false; }
    void scale(int k) { scale_ = k; }
    void tab(int col) { pos_ = col - 1; }
    void tab_right(int n) { pos_ += n; }
    [[noreturn]] void endless() { programming_error("items left but no data descriptor to take them", f_); }

    // Every literal, field and record end is also noted in the plan being made, if any.
    void record_into(Plan* plan) { plan_ = plan; }

    void literal(const char* p, int n) {
        if (plan_ != nullptr) plan_->add({Step::Kind::Literal, static_cast<std::int16_t>(pos_), 0, 0, 0,
                                          static_cast<std::uint16_t>(n), 0, p, nullptr});
        std::memcpy(field(n), p, static_cast<std::size_t>(n));
    }

    void data(const Node& n) {
        const Item& it = *item_++;
        if (plan_ != nullptr && (n.op == Op::I || n.op == Op::G)) {
            const bool real = n.op == Op::G;
            plan_->add({real ? Step::Kind::Real : Step::Kind::Integer, static_cast<std::int16_t>(pos_), n.w, n.d,
                        static_cast<std::int16_t>(scale_), 0, static_cast<std::uint16_t>(item_ - first_ - 1), nullptr,
                        real ? real_editor(n.w, n.d, scale_) : nullptr});
        }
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
        if (plan_ != nullptr) plan_->add({Step::Kind::Record, 0, 0, 0, 0, static_cast<std::uint16_t>(rec_.end), 0});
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
        if (n > 0 && pos_ > rec_.end) rec_.end = pos_;  // the record ends at its last written column
        return p;
    }

    RecordSink* out_;
    RecordBuffer& rec_;
    const Format& f_;
    const Item* first_;
    const Item* item_;
    const Item* last_;
    int pos_ = 0;
    int scale_ = 0;
    Plan* plan_ = nullptr;
};

void replay(RecordSink& out, RecordBuffer& rec, const Plan& plan, const Item* items) {
    for (int s = 0; s < plan.count; ++s) {
        const Step& st = plan.steps[s];
        char* at = rec.col + st.col;
        switch (st.kind) {
            case Step::Kind::Literal:
                std::memcpy(at, st.text, st.len);
                break;
            case Step::Kind::Integer:
                edit_integer(at, st.w, st.d, items[st.item].i);
                break;
            case Step::Kind::Real:
                if (st.edit != nullptr) {
                    st.edit(at, items[st.item].r);
                } else {
                    edit_real(at, st.w, st.d, st.scale, items[st.item].r);
                }
                break;
            case Step::Kind::Record:
                rec.end = st.len;
                out.put_record(rec.col, st.len);
                rec.reset();
                break;
        }
    }
}

RecordBuffer& shared_record() {
    static RecordBuffer rec;
    return rec;
}

}  // namespace

void write(RecordSink& out, const Format& f, std::initializer_list<Item> items) {
    RecordBuffer& rec = shared_record();
    std::uint64_t kinds = 0;
    Plan* plan = nullptr;
    if (numeric_kinds(items, kinds)) {
        bool found = false;
        plan = find_plan(f, static_cast<std::uint32_t>(items.size()), kinds, found);
        if (found) return replay(out, rec, *plan, items.begin());
    }
    WriteStatement st(&out, rec, f, items);
    Plan draft;
    if (plan != nullptr) st.record_into(&draft);
    walk(f, st);
    st.finish();
    if (plan != nullptr && draft.complete) {
        draft.format = f.text;
        draft.items = static_cast<std::uint32_t>(items.size());
        draft.kinds = kinds;
        *plan = draft;
    }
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
