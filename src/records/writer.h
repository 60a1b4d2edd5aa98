// The write statement: items edited into records under the control of a format.
#pragma once

#include <initializer_list>
#include <string>

#include "records/files.h"
#include "records/format.h"
#include "records/item.h"

namespace qm {

// One write statement: the items edited through the format into one or more records of `out`.
void write(RecordSink& out, const Format& f, std::initializer_list<Item> items);

// The list-directed form: text items side by side from column 1, one record.
void write_list(RecordSink& out, std::initializer_list<Item> items);

// The internal form: the text variable dst[0..len) is the one record; what is not written in it
// becomes blank.
void write_internal(char* dst, std::size_t len, const Format& f, std::initializer_list<Item> items);

// Records kept in memory, each ended by CR LF (tests and tools).
class StringSink final : public RecordSink {
public:
    void put_record(const char* data, std::size_t len) override {
        text.append(data, len);
        text.append("\r\n");
    }
    std::string text;
};

}  // namespace qm
