#pragma once
// The fields a report template may print. A window fills one list per
// printable report and hands it to the choose-and-print window, whose
// template designer lists the entries by caption and whose run-time report
// replaces a caption written in a template cell by the field's value:
// "{" Caption "}" takes an entry with AsValue (one value of the current row),
// "[" Caption "]" one with AsColumn (a detail line, once per row).
#include <QString>

#include <vector>

struct TPrintFields {
    QString FieldName;    // field of the data set
    QString Caption;      // what the template author writes between the braces
    QString DataSetName;  // the registered data set: "M" the main one, "D" the detail one
    bool AsValue = false;
    bool AsColumn = false;
};
using TPrintFieldsArray = std::vector<TPrintFields>;
