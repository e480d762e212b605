// plat::Module: loading by name beside the calling code, symbols, component factories.
#include "platform/Module.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

namespace plat {
namespace {

// The table fixes the rule: a .dll ending in either case is replaced by .so, a bare name gains
// .so, and a name that has it stays. The stem keeps its case, so "PRXYAUTH.DLL" gives
// "PRXYAUTH.so".
TEST(Module, FileNames) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {{"cjconnector.dll", "cjconnector.so"},
               {"PRXYAUTH.DLL", "PRXYAUTH.so"},
               {"CoLogIn", "CoLogIn.so"},
               {"x.so", "x.so"}};
  for (const auto& c : cases) EXPECT_EQ(ModuleFileName(c.name), c.file) << c.name;
}

TEST(Module, LoadsBesideTheCallingCode) {
  // The fixture sits beside this test program, which holds the loader's code.
  const auto folder = OwnModuleFolder();
  // back() on an empty string is undefined, so the test must stop here without a folder.
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder + "eon_module_fixture.so"));
  const auto m = Module::Load("eon_module_fixture.dll");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Path(), folder + "eon_module_fixture.so");
  // Symbol gives an untyped address; the cast has to match the fixture's real signature, since
  // nothing checks it.
  const auto answer = reinterpret_cast<std::int32_t (*)()>(m->Symbol("EonFixtureAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(m->Symbol("NoSuchExport"), nullptr);
}

TEST(Module, RefusesPathsAndUnknownNames) {
  for (const char* name : {"", "../eon_module_fixture.dll", "/tmp/eon_module_fixture.so", ".", "..",
                           "no_such_module_here.dll"}) {
    EXPECT_EQ(Module::Load(name), nullptr) << name;
  }
}

TEST(Module, Components) {
  // The braces go, dashes turn into underscores and hex letters into capitals, behind a "CLSID_"
  // prefix.
  EXPECT_EQ(ComponentFactoryName("{532518f9-3131-4c87-aeb0-021f8aa6fdd8}"),
            "CLSID_532518F9_3131_4C87_AEB0_021F8AA6FDD8");
  // The object comes from the loaded module, so c, which holds both, stays in scope while the
  // object is read.
  const Component c = CreateComponent("eon_module_fixture.dll", "{0A0B0C0D-1111-2222-3333-444455556666}");
  ASSERT_NE(c.object, nullptr);
  ASSERT_TRUE(c.module);
  EXPECT_EQ(*static_cast<const std::int32_t*>(c.object), 0x5A5A);
  EXPECT_EQ(CreateComponent("eon_module_fixture.dll", "{00000000-0000-0000-0000-000000000000}").object,
            nullptr);
  EXPECT_EQ(CreateComponent("no_such_module_here.dll", "{0A0B0C0D-1111-2222-3333-444455556666}").module,
            nullptr);
}

}  // namespace
}  // namespace plat
