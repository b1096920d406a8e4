// Text as a CSV field, for the CSVs of both companions.
#ifndef DGSEL_EXPLAIN_TEXT_CSV_FIELD_H_
#define DGSEL_EXPLAIN_TEXT_CSV_FIELD_H_

#include <string>
#include <string_view>

namespace dgsel {

// The text as it stands, or quoted with its quotes doubled when it holds a comma, a quote or a
// line end, so that a spreadsheet reads it back as one field.
std::string csv_field(std::string_view text);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_TEXT_CSV_FIELD_H_
