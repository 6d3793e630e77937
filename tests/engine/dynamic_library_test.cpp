// Libraries opened at run time: a missing library or symbol is a clear log line and an error text,
// never a crash.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/platform/dynamic_library.h"

namespace {

using engine::DynamicLibrary;
using engine::LogCapture;
using engine::LogLevel;

TEST(DynamicLibraryTest, BindsSymbolsAndNamesTheFirstMissingOne) {
  LogCapture cap;
  DynamicLibrary libc("libc.so.6", "libc");
  ASSERT_TRUE(libc.loaded());
  size_t (*length)(const char*) = nullptr;
  EXPECT_TRUE(libc.Bind("strlen", length));
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("four"), 4u);
  EXPECT_TRUE(libc.error().empty());
  EXPECT_EQ(cap.Count(LogLevel::Error), 0u);

  void (*none)() = nullptr;
  void (*other)() = nullptr;
  EXPECT_FALSE(libc.Bind("blockhold_no_such_symbol", none));
  EXPECT_FALSE(libc.Bind("blockhold_no_other_symbol", other));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(libc.error(), "libc has no blockhold_no_such_symbol");
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Library: libc has no blockhold_no_such_symbol"));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Library: libc has no blockhold_no_other_symbol"));
}

TEST(DynamicLibraryTest, AMissingLibraryIsLoggedOnceAndBindsNothing) {
  LogCapture cap;
  DynamicLibrary lib("libblockhold-absent.so.9", "absent", DynamicLibrary::Symbols::Global);
  EXPECT_FALSE(lib.loaded());
  EXPECT_EQ(lib.error().rfind("absent did not load: ", 0), 0u) << lib.error();
  EXPECT_NE(lib.error().find("libblockhold-absent.so.9"), std::string::npos) << lib.error();
  void (*f)() = reinterpret_cast<void (*)()>(1);
  EXPECT_FALSE(lib.Bind("anything", f));
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(lib.Symbol("anything"), nullptr);
  // One line for the library, none for each symbol it cannot have.
  EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Library: absent did not load"));
}

}  // namespace
