// Definition files: any text loads as a library of definitions or throws the loader's error.
#include <cstdint>
#include <vector>

#include "fuzz_common.h"
#include "game/data/definitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Debug::SetSinkNone();
  try {
    defs::Library library = defs::Library::Load({defs::SourceFile{"fuzz.json", fuzzing::Text(data, size)}});
    (void)library.Find("Action.SummonBlock");
  } catch (const defs::DefinitionError&) {
  }
  return 0;
}
