#pragma once
// The content check of the commanders and artifacts: every commander that the rewards (and
// through them the shop and the packages) name has its row, its skill and buff rows, its texts and
// its definition; every equipment item and artifact row has its definition.
#include <string>
#include <vector>

namespace defs {
class Library;
}

namespace CommanderSystem {

// One line per problem, empty when the loaded tables and the library agree.
std::vector<std::string> ContentProblems(const defs::Library& library);

}  // namespace CommanderSystem
