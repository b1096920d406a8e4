/*
 * Builds a Japanese-language HTML page with an empty body, the data file's name ending its title.
 */
#include "explain/page.h"

namespace dgsel {

std::string render_page(const RunTables&, const Explanation& explanation) {
  return "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\"><title>dgsel-explain: " +
         explanation.data_file + "</title></head><body></body></html>\n";
}

}  // namespace dgsel
