/*
 * Supplies the fixed ClientTable column names that the stores use to build, check and address the
 * table's columns.
 */
#include "core/store/ClientStore.h"

namespace olp {

const char* const* clientTableColumns()
{
    // This is a function-local static, so the returned pointer stays valid for the whole run. Each
    // name's position is the column index used in ColumnValues and by updateRow. The array holds
    // exactly kClientTableColumnCount names.
    static const char* const names[kClientTableColumnCount] = {"Name",
                                                               "SSN",
                                                               "Age",
                                                               "Gender",
                                                               "Race",
                                                               "Education",
                                                               "Marital",
                                                               "TestDate",
                                                               "TAdmin",
                                                               "FirstConviction",
                                                               "TotalArrests",
                                                               "DomesticArrests",
                                                               "AlcoholArrests",
                                                               "DrugArrests",
                                                               "AssaultArrests",
                                                               "Responses",
                                                               "Edit",
                                                               "Delete"};
    return names;
}

} // namespace olp
