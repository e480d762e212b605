/*
 * Checks signed update manifests from raw bytes up to files on disk. The first test covers the
 * reader and writer primitives. The manifest tests build valid fields or envelopes, alter
 * something and compare the message LoadManifest raises; field changes are made before signing, so
 * they get past the signature check and meet their own rule. The remaining tests cover digests,
 * the XML form of the public key, and the comparison of installed files with manifest entries.
 */
#include "emlaunch/uPatchManifest.h"

#include <gtest/gtest.h>

#include "platform/Crypto.h"
#include "tests/emlaunch/UpdaterFixture.h"

namespace {

using namespace emlaunch;
using emtest::MessageOf;
namespace fs = std::filesystem;

// Reduces a load to the message it raises, empty when the manifest is accepted, so a table row can
// state either outcome as one string.
std::string Load(const std::vector<std::uint8_t>& envelope, const std::string& channel = "traditional",
                 bool checkTime = true) {
  return MessageOf([&] { LoadManifest(envelope, channel, checkTime); });
}

TEST(Encoders, RoundTripAndReaderErrors) {
  TWriter w;
  w.WriteU32(0xA1B2C3D4);
  w.WriteU8(7);
  w.WriteI64(-2);
  w.WriteText("\xE4\xB8\xAD");
  w.WriteText("");
  const auto bytes = w.Take();
  // In write order: u32, u8, i64, then two texts, each with a four-byte length before its UTF-8
  // bytes. The empty text still costs its length, which makes 24 bytes.
  EXPECT_EQ(bytes.size(), 4u + 1 + 8 + 4 + 3 + 4);
  EXPECT_EQ(bytes[0], 0xD4);  // little-endian
  TReader r(bytes);
  EXPECT_EQ(r.ReadU32(), 0xA1B2C3D4u);
  EXPECT_EQ(r.ReadU8(), 7);
  EXPECT_EQ(r.ReadI64(), -2);
  EXPECT_EQ(r.ReadText(), "\xE4\xB8\xAD");
  EXPECT_EQ(r.ReadText(), "");
  EXPECT_EQ(MessageOf([&] { r.ExpectEnd(); }), "");
  EXPECT_EQ(MessageOf([&] { r.ReadU8(); }), "Incomplete packet");

  EXPECT_EQ(MessageOf([] { TWriter().WriteText(std::string(4097, 'a')); }), "Text too long");
  EXPECT_EQ(MessageOf([] { TWriter().WriteText(std::string(4096, 'a')); }), "");
  EXPECT_EQ(MessageOf([] { TWriter().WriteText("\xC3"); }), "Invalid UTF8");

  // Lengths are little-endian, so 01 10 00 00 is 0x1001. That row carries no text bytes and still
  // gets the size message, so the limit has to be checked before the reader looks for the bytes.
  // The last row ends inside the length itself.
  const struct {
    std::vector<std::uint8_t> bytes;
    const char* message;
  } texts[] = {
      {{0x01, 0x10, 0, 0}, "Invalid text size"},        // 4097
      {{0xFF, 0xFF, 0xFF, 0xFF}, "Invalid text size"},  // compared unsigned
      {{2, 0, 0, 0, 'a'}, "Incomplete packet"},
      {{1, 0, 0, 0, 0x80}, "Invalid UTF8"},
      {{1, 0, 0}, "Incomplete packet"},
  };
  for (const auto& t : texts) {
    EXPECT_EQ(MessageOf([&] { TReader(t.bytes).ReadText(); }), t.message);
  }
  const std::vector<std::uint8_t> extra{0, 0, 0, 0, 9};
  TReader withSuffix(extra);
  withSuffix.ReadText();
  EXPECT_EQ(MessageOf([&] { withSuffix.ExpectEnd(); }), "Unexpected packet suffix");
}

TEST(Manifest, LoadsAValidEnvelope) {
  auto f = emtest::ValidFields({{"data/map.nvz", "map"}, {"ClientIni.ini", ""}}, 5);
  // ValidFields puts entries of its own beside these two, so the one to mark is found by path.
  // Flag 1 comes back as Mutable after loading.
  for (auto& e : f.entries) {
    if (e.path == "ClientIni.ini") e.flags = 1;
  }
  f.launchArguments = "-windowed \"a b\"";
  f.notices = {"one", "", "three", "", "five"};
  const auto envelope = emtest::Sign(f);
  const auto m = LoadManifest(envelope, "traditional", true);
  EXPECT_EQ(m->ApplicationId, deploy::AppId);
  EXPECT_EQ(m->Version, 5);
  EXPECT_EQ(m->GameExecutable, "Client.exe");
  EXPECT_EQ(m->LaunchArguments, f.launchArguments);
  EXPECT_EQ(m->Notices[2], "three");
  ASSERT_EQ(m->Entries.size(), f.entries.size());
  EXPECT_EQ(m->Envelope, envelope);
  EXPECT_EQ(m->Body, tools::EncodeManifest(f));
  // Lookup ignores case, as Windows file names do, and an unknown path gives null instead of
  // raising.
  const TEntry* map = m->FindEntry("DATA/Map.NVZ");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Digest, emtest::DigestOf("map"));
  EXPECT_EQ(map->Size, 3);
  EXPECT_TRUE(m->FindEntry("clientini.ini")->Mutable);
  EXPECT_EQ(m->FindEntry("data/other"), nullptr);
}

TEST(Manifest, EnvelopeFramingAndSignature) {
  const auto f = emtest::ValidFields({});
  const auto body = tools::EncodeManifest(f);
  const auto signature = tools::SignBody(body, emtest::DevKey());
  const auto good = tools::EncodeEnvelope(body, signature);
  EXPECT_EQ(Load(good), "");

  // One changed byte of the signed body: refused before any field is read, so even a
  // body that no longer parses gets the signature message.
  for (const std::size_t at : {std::size_t{0}, std::size_t{20}, body.size() - 1}) {
    auto changed = good;
    // The body begins 16 bytes into the envelope, so at = 20 flips a bit of envelope byte 36.
    changed[16 + at] ^= 0x01;
    EXPECT_EQ(Load(changed), "Update signature mismatch; unofficial update rejected") << at;
  }
  auto badSig = good;
  badSig.back() ^= 0x80;
  EXPECT_EQ(Load(badSig), "Update signature mismatch; unofficial update rejected");

  auto longer = good;
  longer.push_back(0);
  EXPECT_EQ(Load(longer), "Unexpected packet suffix");
  auto shorter = good;
  shorter.pop_back();
  EXPECT_EQ(Load(shorter), "Incomplete packet");

  auto badMagic = good;
  // Index 7 still belongs to the format mark. The seven-byte envelope tried next cannot hold the
  // whole mark and fails as incomplete.
  badMagic[7] = '4';
  EXPECT_EQ(Load(badMagic), "Not a signed D7 update");
  EXPECT_EQ(Load(std::vector<std::uint8_t>(good.begin(), good.begin() + 7)), "Incomplete packet");
  // These zeros carry no valid mark, yet the size message wins, so the size limit has to be tested
  // before the content.
  EXPECT_EQ(Load(std::vector<std::uint8_t>(MaxEnvelopeBytes + 1, 0)), "Envelope too large");

  // Lengths 383 and 513 are refused before any verification. A 384-byte signature gets past this
  // check, as the last case shows by failing with the signature message.
  const std::vector<std::uint8_t> shortSig(383, 1), longSig(513, 1);
  EXPECT_EQ(Load(tools::EncodeEnvelope(body, shortSig)), "Invalid signed envelope");
  EXPECT_EQ(Load(tools::EncodeEnvelope(body, longSig)), "Invalid signed envelope");
  EXPECT_EQ(Load(tools::EncodeEnvelope({}, signature)), "Invalid signed envelope");
  // A signature of the right size from another key.
  const std::vector<std::uint8_t> otherSig(384, 0x5A);
  EXPECT_EQ(Load(tools::EncodeEnvelope(body, otherSig)),
            "Update signature mismatch; unofficial update rejected");
}

TEST(Manifest, ValidityWindow) {
  const std::int64_t now = UnixNow();
  // The start may lie a little ahead: 500 seconds passes, 700 does not. The end gets no such
  // allowance. checkTime = false lifts this window but not the lifetime rule: until must come
  // after from, by at most MaxLifetimeSeconds. From now - 100, an end of now - 100 +
  // MaxLifetimeSeconds is exactly the maximum, and now - 99 + MaxLifetimeSeconds is one second
  // over. The last row spans more than a signed 64-bit difference can hold, so a plain subtraction
  // would overflow.
  const struct {
    std::int64_t from, until;
    bool checkTime;
    const char* message;
  } cases[] = {
      {now + 500, now + 5000, true, ""},
      {now + 700, now + 5000, true, "Update manifest expired or not yet valid"},
      {now + 700, now + 5000, false, ""},
      {now - 5000, now - 1, true, "Update manifest expired or not yet valid"},
      {now - 5000, now - 1, false, ""},
      {now - 100, now - 100 + MaxLifetimeSeconds, true, ""},
      {now - 100, now - 99 + MaxLifetimeSeconds, true, "Invalid manifest lifetime"},
      {now, now, true, "Invalid manifest lifetime"},
      {now + 10, now, false, "Invalid manifest lifetime"},
      {INT64_MIN, INT64_MAX, false, "Invalid manifest lifetime"},
  };
  for (const auto& c : cases) {
    auto f = emtest::ValidFields({});
    f.validFrom = c.from;
    f.validUntil = c.until;
    EXPECT_EQ(Load(emtest::Sign(f), "traditional", c.checkTime), c.message) << c.from - now;
  }
}

TEST(Manifest, FieldRules) {
  using Fields = tools::TManifestFields;
  // Makes a change that appends one entry. The closure copies the path but holds content as a
  // view, so the text must outlive it; the string literals used here do.
  auto set = [](std::string path, std::string_view content, std::uint8_t flags = 0) {
    return [=](Fields& f) { f.entries.push_back(emtest::EntryFor(path, content, flags)); };
  };
  // An empty message marks a change that must still load, often a value right at its limit, such
  // as 16 GiB or 2048 argument bytes.
  const struct {
    const char* name;
    std::function<void(Fields&)> change;
    const char* message;
  } cases[] = {
      {"schema", [](Fields& f) { f.schema = 2; }, "Invalid manifest schema"},
      {"app id", [](Fields& f) { f.applicationId = "00000000-0000-0000-0000-000000000000"; },
       "Wrong application, channel or version"},
      {"channel", [](Fields& f) { f.channel = "simplified"; }, "Wrong application, channel or version"},
      {"version 0", [](Fields& f) { f.version = 0; }, "Wrong application, channel or version"},
      {"version -1", [](Fields& f) { f.version = -1; }, "Wrong application, channel or version"},
      {"no entries", [](Fields& f) { f.entries.clear(); }, "Invalid file count"},
      {"flags", [](Fields& f) { f.entries[0].flags = 2; }, "Invalid file flags"},
      {"unsafe path", set("a/../b", "x"), "Unsafe path component"},
      {"reserved", set("CPatch.ini", "x"), "Reserved updater file"},
      {"negative size", [](Fields& f) { f.entries[0].size = -1; }, "Invalid file metadata"},
      {"over 16 GiB", [](Fields& f) { f.entries[0].size = MaxFileBytes + 1; }, "Invalid file metadata"},
      {"16 GiB", [](Fields& f) { f.entries[0].size = MaxFileBytes; }, ""},
      {"over 1 TiB",
       [](Fields& f) {
         // Each size is legal by itself, but 65 * 16 GiB = 1040 GiB, above the total of 1 TiB =
         // 1024 GiB.
         for (int i = 0; i < 65; ++i)
           f.entries.push_back({"big" + std::to_string(i), f.entries[0].digest, MaxFileBytes, 0});
       },
       "Update too large"},
      {"mutable root ini", set("ClientIni.ini", "cfg", 1), ""},
      {"mutable other", set("data/ClientIni.ini", "cfg", 1), "Invalid mutable file"},
      {"case duplicate", [set](Fields& f) { set("Data/Map.nvz", "a")(f), set("data/map.NVZ", "b")(f); },
       "Duplicate Windows filename: data/map.NVZ key=data/map.nvz"},
      {"game is launcher", [](Fields& f) { f.gameExecutable = "EMLAUNCH.EXE"; },
       "Invalid signed game executable"},
      {"game missing", [](Fields& f) { f.gameExecutable = "Other.exe"; }, "Invalid signed game executable"},
      {"game not exe", [](Fields& f) { f.gameExecutable = "line.nvz"; }, "Invalid signed game executable"},
      {"game mutable",
       [](Fields& f) {
         // A mutable ClientIni.ini in the root is a legal entry, as an earlier row shows, so the
         // refusal concerns its use as the game.
         f.gameExecutable = "ClientIni.ini";
         f.entries.push_back(emtest::EntryFor("ClientIni.ini", "", 1));
       },
       "Invalid signed game executable"},
      // Its last four bytes split a character: still a plain refusal.
      {"game multibyte name",
       [set](Fields& f) {
         set("\xE9\x81\x8A\xE6\x88\xB2", "g")(f), f.gameExecutable = "\xE9\x81\x8A\xE6\x88\xB2";
       },
       "Invalid signed game executable"},
      {"game upper ext", [set](Fields& f) { set("bin/Game.EXE", "g")(f), f.gameExecutable = "bin/Game.EXE"; },
       ""},
      {"no launcher",
       [](Fields& f) { std::erase_if(f.entries, [](auto& e) { return e.path == "emlaunch.exe"; }); },
       "Signed launcher is required"},
      {"no line.nvz",
       [](Fields& f) { std::erase_if(f.entries, [](auto& e) { return e.path == "line.nvz"; }); },
       "Signed official line.nvz is required"},
      {"args tab", [](Fields& f) { f.launchArguments = "-a\t-b"; }, "Invalid launch argument"},
      {"args long", [](Fields& f) { f.launchArguments = std::string(2049, 'a'); },
       "Launch arguments too long"},
      {"args 2048", [](Fields& f) { f.launchArguments = std::string(2048, 'a'); }, ""},
      {"args empty", [](Fields& f) { f.launchArguments.clear(); }, ""},
      {"notice long", [](Fields& f) { f.notices[4] = std::string(1025, 'n'); }, "Notice too long"},
      {"notice newline", [](Fields& f) { f.notices[1] = "a\nb"; }, "Invalid notice"},
  };
  for (const auto& c : cases) {
    auto f = emtest::ValidFields({});
    c.change(f);
    EXPECT_EQ(Load(emtest::Sign(f)), c.message) << c.name;
  }
  // An unknown channel name in the request gets its own message, not the mismatch message that a
  // known but different channel gives.
  EXPECT_EQ(Load(emtest::Sign(emtest::ValidFields({})), "korean"),
            "CHANNEL must be traditional or simplified");
  EXPECT_EQ(Load(emtest::Sign(emtest::ValidFields({}, 1, "simplified")), "simplified"), "");
}

TEST(Crypto, DigestsAndHex) {
  EXPECT_EQ(Sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_TRUE(IsSha256Hex(std::string(64, 'a')));
  // Uppercase is refused, so a digest has one spelling and plain string comparison is enough.
  EXPECT_FALSE(IsSha256Hex(std::string(64, 'A')));
  EXPECT_FALSE(IsSha256Hex(std::string(63, 'a')));
  EXPECT_FALSE(IsSha256Hex(std::string(64, 'g')));
  EXPECT_EQ(MessageOf([] { Sha256FromHex(std::string(64, 'F')); }), "Invalid SHA256");
  EXPECT_EQ(Sha256FromHex(std::string(62, '0') + "ff")[31], 0xFF);
  EXPECT_EQ(ApplicationId(), deploy::AppId);
}

TEST(Crypto, TrustXmlRules) {
  const std::string mod = plat::Crypto::Base64Encode(std::vector<std::uint8_t>(384, 0xC1));
  auto xml = [](const std::string& m, const std::string& e) {
    return "<RSAKeyValue><Modulus>" + m + "</Modulus><Exponent>" + e + "</Exponent></RSAKeyValue>";
  };
  const std::string shortMod = plat::Crypto::Base64Encode(std::vector<std::uint8_t>(383, 0xC1));
  // Exponents are Base64 of big-endian numbers: AQAB is 01 00 01 = 65537, and Ag== is 2, which
  // cannot be an RSA exponent. AQABAQE= decodes to five bytes, one more than the longest accepted
  // row. The 16384 trailing spaces fail on total length although the element before them is valid.
  const struct {
    std::string xml;
    const char* message;
  } cases[] = {
      {xml(mod, "AQAB"), ""},
      {xml(mod, "Aw=="), ""},  // 3
      {"<!DOCTYPE x>" + xml(mod, "AQAB"), "Invalid RSA XML"},
      {xml(mod, "AQAB") + std::string(16384, ' '), "Invalid RSA XML"},
      {"<RSAKeyValue><Exponent>AQAB</Exponent></RSAKeyValue>", "Missing RSA key component"},
      {"<RSAKeyValue><Modulus>" + mod + "<Exponent>AQAB</Exponent>", "Invalid RSA component"},
      {xml(shortMod, "AQAB"), "RSA key size invalid"},
      {xml(mod, "AQABAQ=="), ""},  // 4 bytes
      {xml(mod, "AQABAQE="), "RSA key size invalid"},
      {xml(mod, "Ag=="), "RSA exponent invalid"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf([&] { ParseTrustXml(c.xml); }), c.message) << c.xml.substr(0, 40);
  }
  EXPECT_THROW(ParseTrustXml(xml("not base64!", "AQAB")), EOSError);
  const auto builtIn = ParseTrustXml(deploy::TrustXml);
  EXPECT_EQ(builtIn.modulus.size(), 384u);
}

TEST(Installed, MatchesSizeThenDigest) {
  emtest::TempDir dir;
  emtest::WriteText(dir / "data/a.nvz", "abc");
  emtest::WriteText(dir / "empty", "");
  // These 21 bytes match neither the size 8 nor the digest of the mutable entry below, which still
  // counts as installed, so edited settings do not fail the check.
  emtest::WriteText(dir / "ClientIni.ini", "player's own settings");
  fs::create_directories(dir / "adir");
  // The abd row has the right size and can fail on the digest alone; the size 4 row has the right
  // digest and fails on size. The missing path and the directory are paired with the digest of
  // nothing and size 0, so neither may pass for an empty file.
  const struct {
    TEntry entry;
    bool installed;
  } cases[] = {
      {{"data/a.nvz", emtest::DigestOf("abc"), 3, false}, true},
      {{"data/a.nvz", emtest::DigestOf("abd"), 3, false}, false},
      {{"data/a.nvz", emtest::DigestOf("abc"), 4, false}, false},
      {{"empty", emtest::DigestOf(""), 0, false}, true},
      {{"missing", emtest::DigestOf(""), 0, false}, false},
      {{"adir", emtest::DigestOf(""), 0, false}, false},
      {{"ClientIni.ini", emtest::DigestOf("defaults"), 8, true}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsInstalled(dir.U(), c.entry), c.installed) << c.entry.Path;

  TManifest m;
  // Both entries name the same file. The first matches it, so verification has to go on to the
  // second to fail.
  m.Entries = {cases[0].entry, cases[1].entry};
  EXPECT_EQ(MessageOf([&] { VerifyInstalled(dir.U(), m); }),
            "Installed file verification failed: data/a.nvz");
  // The link leads to a file with the right content and is still refused, by an exception rather
  // than a false result.
  fs::create_symlink(dir / "data/a.nvz", dir / "alias");
  EXPECT_EQ(MessageOf([&] {
              IsInstalled(dir.U(), {"alias", emtest::DigestOf("abc"), 3, false});
            }),
            "Linked paths are not permitted");
}

}  // namespace
