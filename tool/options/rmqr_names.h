// The names of rMQR sizes as users write them and reports show them: "R13x77", rows then
// columns.
#pragma once

#include <string>
#include <string_view>

namespace tilemark::tool {

// "R13x77" for version 1..32.
std::string rmqrName(int version);

// The rows of version 1..32.
int rmqrRows(int version);

// The version 1..32 of a name "R<rows>x<columns>" (R and x in either case); 0 when the text
// is shaped so but names no rMQR size, -1 when it is not shaped so.
int rmqrVersionNamed(std::string_view name);

// Every size by name, "R7x43, R7x59, ... or R17x139", for the messages.
std::string rmqrSizeList();

}  // namespace tilemark::tool
