#pragma once
// The content's coverage of the block catalog: every block row has a definition, every ability
// row of a block is bound by that block's definition, and every catalog class is used by the
// content (or named as fitting no block).
#include <string>
#include <vector>

namespace defs {
class Library;
}

namespace BlockSystem::catalog {

// The problems found with the loaded tables and the library; none when the coverage is full.
std::vector<std::string> CoverageProblems(const defs::Library& library);

}  // namespace BlockSystem::catalog
