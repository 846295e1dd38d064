// The four entry points: registration into the registry file and back out, class objects by
// class id, the unload answer, and their export from the shared object.
#include "server/entry_points.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "platform/automation/factory.h"
#include "platform/automation/registry_file.h"
#include "server/type_library.h"
#include "support/registry_scratch.h"

namespace arp {
namespace {

namespace fs = std::filesystem;

// Two levels up from the running test program, which /proc/self/exe points to: a program at
// build/tests/x gives build. It does not depend on the working directory.
fs::path BuildDir() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

class EntryPoints : public testing::RegistryScratchTest {};

TEST_F(EntryPoints, RegisterWritesEveryClassAndUnregisterRemovesOnlyThem) {
    // A class that is not ours, entered before registration, to be found again after the
    // unregistering.
    UpdateRegistry(
        [](RegistryData& r) { r.SetValue("HKEY_CLASSES_ROOT\\Other.Class\\CLSID", "", "{X}"); });
    ASSERT_EQ(DllRegisterServer(), server::kOk);
    // Walks the library's own class table, so a class added there is covered without a change
    // here.
    for (const auto& c : server::ServerClasses()) {
        const std::string progid(c.progid), clsid(c.clsid);
        // The entries are checked in both directions, program id to class id here and back again
        // below, since a lookup may start from either.
        EXPECT_EQ(ReadRegistryValue("HKEY_CLASSES_ROOT\\" + progid + "\\CLSID", ""), Variant(clsid))
            << progid;
        auto file =
            ReadRegistryValue("HKEY_CLASSES_ROOT\\CLSID\\" + clsid + "\\InprocServer32", "");
        // Must stop the test when the value is missing, because the next lines dereference it.
        ASSERT_TRUE(file) << progid;
        EXPECT_EQ(file->GetString(), server::ComponentFilePath());
        EXPECT_TRUE(fs::exists(file->GetString())) << "the in-process server must be a real file";
        EXPECT_EQ(ReadRegistryValue("HKEY_CLASSES_ROOT\\CLSID\\" + clsid + "\\ProgID", ""),
                  Variant(progid));
    }
    EXPECT_EQ(ReadRegistryValue(
                  "HKEY_CLASSES_ROOT\\Interface\\{6387F950-2127-4741-8A4F-F0D2D7AD90B5}", ""),
              Variant("_clsPublic"));
    ASSERT_EQ(DllRegisterServer(), server::kOk) << "registering twice is harmless";

    ASSERT_EQ(DllUnregisterServer(), server::kOk);
    for (const auto& c : server::ServerClasses())
        EXPECT_FALSE(
            ReadRegistryValue("HKEY_CLASSES_ROOT\\" + std::string(c.progid) + "\\CLSID", ""));
    EXPECT_EQ(ReadRegistryValue("HKEY_CLASSES_ROOT\\Other.Class\\CLSID", ""), Variant("{X}"))
        << "unregistering must leave other classes alone";
}

// Nothing can be created below /proc, not even by root, so the write fails on any account the test
// runs under.
TEST_F(EntryPoints, RegisterFailsCleanlyWhenTheFileCannotBeWritten) {
    ::setenv("ARP_REGISTRY_FILE", "/proc/no-such-folder/registry.json", 1);
    // Starts from a clean state, so that the error found pending afterwards stems from this call.
    Err().Clear();
    EXPECT_EQ(DllRegisterServer(), kErrSelfRegClass);
    EXPECT_TRUE(Err().Pending()) << "the reason must be left in the error state";
    Err().Clear();
}

TEST(EntryPointsClassObject, AnswersTheClassForItsId) {
    void* p = nullptr;
    // The id is given in lower case and without braces, and further down in upper case with
    // braces; both forms must find the class.
    ASSERT_EQ(
        DllGetClassObject("a5a4cfb3-75c3-4ebd-9ffc-b20f2d1804ae", server::kIidClassFactory, &p),
        server::kOk);
    auto* c = static_cast<server::ServerClass*>(p);
    EXPECT_EQ(c->progid, "nuvArpAmountCheck.clsPublic");
    EXPECT_EQ(c->create()->TypeName(), "clsPublic");
    // p still holds the class from the first call, so the null check after this shows that a
    // failed request clears the result.
    EXPECT_EQ(DllGetClassObject("{00000000-0000-0000-0000-000000000001}", nullptr, &p),
              kErrClassNotAvailable);
    EXPECT_EQ(p, nullptr);
    // A known class asked for an interface it does not answer: the error must differ from that of
    // an unknown class.
    EXPECT_EQ(DllGetClassObject("{A5A4CFB3-75C3-4EBD-9FFC-B20F2D1804AE}",
                                "{6387F950-2127-4741-8A4F-F0D2D7AD90B5}", &p),
              kErrNoInterface);
    EXPECT_EQ(DllGetClassObject(nullptr, nullptr, nullptr), kErrPointer);
}

TEST(EntryPointsUnload, OnlyWhenNoObjectLives) {
    // The baseline: an object left over from elsewhere would make the rest of the test
    // meaningless.
    ASSERT_EQ(DllCanUnloadNow(), server::kOk);
    {
        // The inner block ends the object's life, after which unloading must be allowed again.
        ObjectPtr o = CreateObject("nuvArpAmountCheck.clsCheck");
        EXPECT_EQ(DllCanUnloadNow(), server::kFalse) << "an object of the library is alive";
    }
    EXPECT_EQ(DllCanUnloadNow(), server::kOk);
}

TEST(EntryPointsExport, SharedObjectExportsTheFourUnmangled) {
    const fs::path so = BuildDir() / "libnuvArpAmountCheck.so";
    ASSERT_TRUE(fs::exists(so)) << so;
    // Lists the dynamic symbols the library defines itself, one per line as address, type and
    // name.
    std::string cmd = "nm -D --defined-only '" + so.string() + "'";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    // Closing after the output is read to its end gives the exit status, so a failed nm is not
    // mistaken for missing exports.
    ASSERT_EQ(::pclose(pipe), 0) << cmd;
    // " T " marks a global function in the code section. Matching the whole name up to the line
    // end rules out mangled names, which have extra characters around it.
    for (const char* name :
         {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow"})
        EXPECT_NE(out.find(std::string(" T ") + name + "\n"), std::string::npos)
            << name << " is not exported";
}

}  // namespace
}  // namespace arp
