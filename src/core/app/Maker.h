#pragma once

// Who makes the program: printed at the foot of every report page and shown by the
// about screen. Kept in one place so that the two always agree.
namespace olp::maker {

inline constexpr const char* kName = "Northfield Assessment Software";
inline constexpr const char* kPostalAddress = "P.O. Box 1200, Northfield, ST 00000";
inline constexpr const char* kTelephone = "Telephone (555) 010-4400";
inline constexpr const char* kWeb = "www.northfield-assessment.example";
inline constexpr const char* kEmail = "support@northfield-assessment.example";
inline constexpr const char* kRightsNotice = "Copyright (c) Northfield Assessment Software. All rights reserved.";
// The two report footer lines; each fits the 73 columns after the left margin.
inline constexpr const char* kFooterOwnerLine = "Northfield Assessment Software, P.O. Box 1200, Northfield, ST 00000";
inline constexpr const char* kFooterRightsLine = "Copyright (c) Northfield Assessment Software. All rights reserved.";

} // namespace olp::maker
