// The walk through a format, shared by the writer, the reader and the compile-time planning of
// write statements.
#pragma once

#include "records/format.h"

namespace qm {

// Walks the format from left to right, handing each descriptor to the statement:
//   items_left()   whether an item is still to be transferred
//   data(node)     transfers the next item through a data descriptor
//   literal(p, n), tab(col), tab_right(n), scale(k), next_record()
//   endless()      items are left but the format has no data descriptor to take them
//   stopped()      the statement has ended early (a read at its end of file or error)
// A data descriptor without an item left ends the walk before it; at the end of the format the
// walk ends when no item is left, else a new record begins at the reversion point.
template <class Statement>
constexpr void walk(const Format& f, Statement& st) {
    struct Level {
        int open;
        int left;
    };
    Level stack[16]{};
    int depth = 0;
    bool data_since_reversion = false;
    int i = 0;
    for (;;) {
        if (i == f.count) {
            if (!st.items_left()) return;
            if (!data_since_reversion) st.endless();
            st.next_record();
            if (st.stopped()) return;
            data_since_reversion = false;
            depth = 0;
            i = f.reversion;
            continue;
        }
        const Node& n = f.nodes[i];
        switch (n.op) {
            case Op::Open:
                stack[depth++] = {i, n.rep};
                break;
            case Op::Close:
                if (--stack[depth - 1].left > 0) {
                    i = stack[depth - 1].open;
                } else {
                    --depth;
                }
                break;
            case Op::Lit:
                st.literal(f.literal(n), n.len);
                break;
            case Op::A:
            case Op::I:
            case Op::G:
            case Op::E:
                for (int r = 0; r < n.rep; ++r) {
                    if (!st.items_left()) return;
                    st.data(n);
                    if (st.stopped()) return;
                }
                data_since_reversion = true;
                break;
            case Op::P:
                st.scale(n.w);
                break;
            case Op::T:
                st.tab(n.w);
                break;
            case Op::TR:
                st.tab_right(n.w);
                break;
            case Op::Slash:
                for (int r = 0; r < n.rep; ++r) {
                    st.next_record();
                    if (st.stopped()) return;
                }
                break;
        }
        ++i;
    }
}

}  // namespace qm
