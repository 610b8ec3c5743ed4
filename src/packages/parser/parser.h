// The sentence parser, as the rest of the driver sees it.
#pragma once

namespace varlo {

struct object_t;
struct parse_info_t;

// Forgets an object that is being destructed, and its rules, and clears its pinfo.
void parse_free(object_t* ob);

void parser_mark(const parse_info_t* info);
void parser_mark_verbs();

}  // namespace varlo
