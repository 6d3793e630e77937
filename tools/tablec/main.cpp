// tablec: compiles the table sources (CSV) into table files, dumps table files back to CSV and
// checks a resource folder: its tables through the game's data manager, its definitions with every
// field check (table and text ids) run against those tables, and a picture for every sprite key.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "game/abilities/catalog_coverage.h"
#include "game/abilities/commanders/commander_content.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/definitions.h"
#include "game/data/table_source.h"
#include "game/framework/picture_check.h"
#include "game/lobby/page_payment.h"
#include "tools/tablec/code_sprite_keys.h"

namespace {

int Usage() {
  std::cerr << "usage:\n"
               "  tablec compile SRC_DIR OUT_DIR   write OUT_DIR/<Name>.bytes for every SRC_DIR/<Name>[.<part>].csv\n"
               "  tablec dump FILE [NAME]          print a table file as CSV (NAME defaults to the file's stem)\n"
               "  tablec check DIR [SOURCES]       load DIR/TableBinaries through the data manager, then\n"
               "                                   DIR/definitions, check the ids between them, that every\n"
               "                                   sprite key has its picture, and that the manifest holds\n"
               "                                   every key the code asks for (its key builders, and with\n"
               "                                   SOURCES the fixed keys written in the sources below it)\n";
  return 2;
}

int Compile(const std::string& src, const std::string& out) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) {
    std::cerr << "tablec: cannot create " << out << ": " << ec.message() << "\n";
    return 1;
  }
  auto sources = tablesrc::FindSources(src);
  // Table files whose source is gone are removed, so the folder holds exactly the sources.
  std::set<std::string> names;
  for (const auto& source : sources) names.insert(source.name + ".bytes");
  for (const auto& entry : fs::directory_iterator(out)) {
    if (entry.is_regular_file() && entry.path().extension() == ".bytes" &&
        !names.count(entry.path().filename().string()))
      fs::remove(entry.path(), ec);
  }
  for (const auto& source : sources) {
    std::vector<uint8_t> bytes = tablesrc::CompileSource(source);
    const std::string path = (fs::path(out) / (source.name + ".bytes")).string();
    // Unchanged output is left alone so dependants are not rebuilt.
    auto old = engine::ReadFileBytes(path);
    if (old && *old == bytes) continue;
    if (!engine::WriteFileAtomic(path, bytes)) {
      std::cerr << "tablec: cannot write " << path << "\n";
      return 1;
    }
  }
  std::cout << "tablec: " << sources.size() << " tables compiled into " << out << "\n";
  return 0;
}

int Dump(const std::string& file, std::string name) {
  auto bytes = engine::ReadFileBytes(file);
  if (!bytes) {
    std::cerr << "tablec: cannot read " << file << "\n";
    return 1;
  }
  if (name.empty()) name = std::filesystem::path(file).stem().string();
  std::cout << tablesrc::DumpTable(*bytes, name);
  return 0;
}

int PrintIssues(const std::vector<defs::Issue>& issues) {
  for (const defs::Issue& issue : issues) std::cerr << "tablec: " << issue.ToString() << "\n";
  std::cerr << "tablec: definitions: " << issues.size() << " problem" << (issues.size() == 1 ? "" : "s") << "\n";
  return 1;
}

// Loads the definitions below the resource root (the tables are loaded) and runs their checks.
int CheckDefinitions(const std::string& dir) {
  defs::Library library;
  try {
    library = defs::Library::LoadResources(Definitions::kFolder);
  } catch (const defs::DefinitionError& e) {
    return PrintIssues(e.issues());
  }
  std::vector<defs::Issue> issues = library.Check();
  if (!issues.empty()) return PrintIssues(issues);
  const std::vector<std::string> gaps = BlockSystem::catalog::CoverageProblems(library);
  for (const std::string& gap : gaps) std::cerr << "tablec: coverage: " << gap << "\n";
  const std::vector<std::string> commanders = CommanderSystem::ContentProblems(library);
  for (const std::string& problem : commanders) std::cerr << "tablec: commanders: " << problem << "\n";
  if (!gaps.empty() || !commanders.empty()) return 1;
  std::cout << "tablec: " << dir << " definitions ok: " << library.shared().size() << " definitions ("
            << library.pieceCount() << " pieces) in " << library.files().size() << " files\n";
  return 0;
}

// Every key the code asks for that the manifest lacks, once each.
std::vector<std::string> CodeKeyProblems(const std::string& sources) {
  std::string why;
  const std::vector<std::string> keys = PictureCheck::ManifestKeys(PictureCheck::kSpriteManifest, &why);
  if (!why.empty()) return {why};
  const std::set<std::string> manifest(keys.begin(), keys.end());
  std::vector<codekeys::Asked> asked = codekeys::FromBuilders();
  if (!sources.empty()) {
    std::vector<codekeys::Asked> fixed = codekeys::FromSources(sources);
    asked.insert(asked.end(), fixed.begin(), fixed.end());
  }
  std::set<std::string> seen;
  std::vector<std::string> out;
  for (const codekeys::Asked& a : asked)
    if (!manifest.count(a.key) && seen.insert(a.key).second)
      out.push_back("the code asks for " + a.key + " (" + a.by + "), which the manifest lacks");
  return out;
}

int Check(const std::string& dir, const std::string& sources) {
  engine::Resources::SetRoot(dir);
  DataManager::LoadBinary();
  size_t rows = 0;
  size_t tables = 0;
#define BH_COUNT_(T, R, N, P) \
  ++tables;                   \
  rows += DataManager::P()->size();
  BH_ALL_TABLES(BH_COUNT_)
#undef BH_COUNT_
  // Variant files are read only through an A/B suffix; read each one here so a broken variant
  // shows up before a player is assigned to it.
  size_t variants = 0;
  const std::filesystem::path folder = std::filesystem::path(dir) / "TableBinaries";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().stem().string();
    if (entry.path().extension() != ".bytes") continue;
    const tablesrc::TableKind* kind = tablesrc::FindTableKind(name);
    if (!kind || kind->name == name) continue;
    auto bytes = engine::ReadFileBytes(entry.path().string());
    if (!bytes) throw std::runtime_error("cannot read " + entry.path().string());
    tablesrc::DumpTable(*bytes, name);
    ++variants;
  }
  // A commander is unlocked with coins or gems; a real-money or ad price cannot be paid there.
  int unlockProblems = 0;
  for (const CommanderDataRow* row : DataManager::commanderData()->dataList()) {
    const CurrencyType t = row->commanderPriceType;
    if (t == CurrencyType::Cash || t == CurrencyType::ViewAd || t == CurrencyType::AdAccelerate) {
      std::cerr << "tablec: CommanderData row " << row->id() << " column priceType: unlock price "
                << EnumName(t) << " cannot be paid\n";
      ++unlockProblems;
    }
  }
  // A daily or sale offer is paid in a currency, through the purchase stand-in or by an ad;
  // any other price kind could only be granted for nothing.
  for (const DailyShopDataRow* row : DataManager::dailyShopData()->dataList())
    if (const std::string p = pagepay::PriceProblem(row->productPriceType, row->priceValue()); !p.empty()) {
      std::cerr << "tablec: DailyShopData row " << row->id() << " column priceType: " << p << "\n";
      ++unlockProblems;
    }
  for (const SaleShopDataRow* row : DataManager::saleShopData()->dataList())
    if (const std::string p = pagepay::PriceProblem(row->productPriceType, row->discountPrice()); !p.empty()) {
      std::cerr << "tablec: SaleShopData row " << row->id() << " column priceType: " << p << "\n";
      ++unlockProblems;
    }
  if (unlockProblems > 0) return 1;
  std::cout << "tablec: " << dir << " ok: " << tables << " tables, " << variants << " variants, " << rows
            << " rows (texts "
            << DataManager::textData()->size() << ", blocks " << DataManager::blockInfoData()->size()
            << ", stages " << DataManager::stageData()->size() << ")\n";
  const int definitions = CheckDefinitions(dir);
  std::vector<std::string> pictures = PictureCheck::Problems();
  for (std::string& p : CodeKeyProblems(sources)) pictures.push_back(std::move(p));
  for (const std::string& problem : pictures) std::cerr << "tablec: sprites: " << problem << "\n";
  if (pictures.empty())
    std::cout << "tablec: " << dir << " sprites ok: every key has its picture, every key the code asks for is there\n";
  return definitions != 0 || !pictures.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Debug::SetSinkStderr(engine::LogLevel::Warning);
  if (argc < 2) return Usage();
  const std::string verb = argv[1];
  if (verb == "--help" || verb == "-h") {
    Usage();
    return 0;
  }
  try {
    if (verb == "compile" && argc == 4) return Compile(argv[2], argv[3]);
    if (verb == "dump" && (argc == 3 || argc == 4)) return Dump(argv[2], argc == 4 ? argv[3] : "");
    if (verb == "check" && (argc == 3 || argc == 4)) return Check(argv[2], argc == 4 ? argv[3] : "");
  } catch (const std::exception& e) {
    std::cerr << "tablec: " << e.what() << "\n";
    return 1;
  }
  return Usage();
}
