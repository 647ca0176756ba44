#pragma once

#include <string>
#include <string_view>

#include "core/records/FixedText.h"
#include "core/testdef/TestDefinition.h"

namespace olp {

constexpr std::size_t kRecordLength = 217;

// One test administration: 217 fixed-width bytes on disk, fields in this order.
struct ClientRecord
{
    FixedText<25> Name;
    FixedText<11> SSN;
    FixedText<3> Age;
    FixedText<1> Gender;
    FixedText<1> Race;
    FixedText<1> Education;
    FixedText<1> Marital;
    FixedText<10> TestDate;
    FixedText<1> TAdmin;
    FixedText<2> FirstConviction;
    FixedText<2> TotalArrests;
    FixedText<2> DomesticArrests;
    FixedText<2> AlcoholArrests;
    FixedText<2> DrugArrests;
    FixedText<2> AssaultArrests;
    FixedText<147> Responses;
    FixedText<1> EditCount;
    FixedText<1> NameDeleted;
    FixedText<2> CarriedScore;

    // The record's 217 bytes as stored in a record file.
    std::string toBytes() const;
    // Reads 217 bytes; a shorter input is padded with blanks.
    static ClientRecord fromBytes(std::string_view bytes);

    bool operator==(const ClientRecord&) const = default;
};

// The sixteen fields that the pretest database stores, by column name, in table order.
struct RecordColumn
{
    const char* name;
    std::string (*get)(const ClientRecord&);
    void (*set)(ClientRecord&, std::string_view);
};
const RecordColumn* recordColumns(); // 16 entries
constexpr int kRecordColumnCount = 16;

} // namespace olp
