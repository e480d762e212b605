// eon-publish: signs the manifest of a client folder and lays out the patch server's folder.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "emlaunch/uPatchManifest.h"
#include "eon/Deploy.h"
#include "eon/DeployTools.h"
#include "tools/patchserver/PublishLib.h"

namespace {

constexpr char Usage[] =
    "usage: eon-publish --folder CLIENT_DIR --out SERVER_DIR --channel traditional|simplified --version N\n"
    "  [--valid-from UNIX] [--valid-until UNIX] [--lifetime SECONDS] [--game PATH] [--args TEXT]\n"
    "  [--notice TEXT]... (up to 5) [--mutable PATH]... [--key PRIVATE_PEM] [--app-id GUID]\n";

// Accepts the text only when all of it is a number: "12x" stops at the x and throws. Empty text
// needs its own test, since there the end pointer already stands on the terminating zero. Negative
// values pass, so callers check the range.
std::int64_t ParseInt(const std::string& text, const char* what) {
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0')
    throw std::runtime_error(std::string("bad number for ") + what + ": " + text);
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    tools::TManifestFields f;
    f.applicationId = deploy::AppId;
    // The configured key file is the default and --key replaces it. Both may be empty, which is
    // refused after the options are read.
    std::string folder, out, key = deploy_tools::ManifestPrivateKeyFile;
    std::vector<std::string> mutables;
    std::vector<std::string> notices;
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    f.validFrom = now;
    std::int64_t lifetime = 30 * 24 * 3600;
    bool untilGiven = false;
    // Replaces the default of 1 in TManifestFields, so that a missing --version fails the check
    // for a positive number below.
    f.version = 0;
    for (int i = 1; i < argc; ++i) {
      const std::string opt = argv[i];
      // Tested before the value check because it is the one option that takes no value.
      if (opt == "--help") {
        std::fputs(Usage, stdout);
        return 0;
      }
      if (i + 1 >= argc) throw std::runtime_error("missing value for " + opt);
      // The next argument is taken as the value whatever it looks like: "--folder --out" makes
      // "--out" the folder.
      const std::string v = argv[++i];
      if (opt == "--folder")
        folder = v;
      else if (opt == "--out")
        out = v;
      else if (opt == "--channel")
        f.channel = v;
      else if (opt == "--version")
        f.version = ParseInt(v, "--version");
      else if (opt == "--valid-from")
        f.validFrom = ParseInt(v, "--valid-from");
      else if (opt == "--valid-until")
        f.validUntil = ParseInt(v, "--valid-until"), untilGiven = true;
      else if (opt == "--lifetime")
        lifetime = ParseInt(v, "--lifetime");
      else if (opt == "--game")
        f.gameExecutable = v;
      else if (opt == "--args")
        f.launchArguments = v;
      else if (opt == "--notice")
        notices.push_back(v);
      else if (opt == "--mutable")
        mutables.push_back(v);
      else if (opt == "--key")
        key = v;
      else if (opt == "--app-id")
        f.applicationId = v;
      else
        throw std::runtime_error("unknown option " + opt);
    }
    if (folder.empty() || out.empty() || f.channel.empty() || f.version <= 0) throw std::runtime_error(Usage);
    // f.notices is an array of five, so this limit also keeps the loop below within it. With fewer
    // notices the remaining places stay empty.
    if (notices.size() > 5) throw std::runtime_error("at most 5 notices");
    for (std::size_t i = 0; i < notices.size(); ++i) f.notices[i] = notices[i];
    // Worked out after all options are read, so --valid-from and --lifetime may come in either
    // order: 1000 and 600 give 1600. The default lifetime is 30 days, 2592000 seconds. An explicit
    // --valid-until wins over the lifetime.
    if (!untilGiven) f.validUntil = f.validFrom + lifetime;
    if (key.empty()) throw std::runtime_error("no private key: give --key");
    f.entries = tools::ScanClientFolder(folder, mutables);
    const auto body = tools::EncodeManifest(f);
    // Refuse to publish what the updater would refuse to install.
    if (f.applicationId == deploy::AppId) {
      // Parses the encoded bytes back instead of checking f, so the encoding is tested along with
      // the values. A manifest for another application id skips this check.
      emlaunch::ValidateManifest(*emlaunch::ParseManifestBody(body), f.channel, false);
    }
    // Signs the same body that was checked above; encoding it anew would break that link. The key
    // file is read only now, after the scan and the check have passed.
    const auto envelope = tools::EncodeEnvelope(body, tools::SignBody(body, tools::ReadKeyFile(key)));
    // Files are read a second time here. One edited since the scan no longer has its digest, and
    // copying it throws before the envelope is written, so the channel keeps its earlier one.
    tools::LayoutServerFolder(out, f.channel, envelope, folder, f.entries);
    std::printf("published %s version %lld: %zu files, envelope %zu bytes\n", f.channel.c_str(),
                static_cast<long long>(f.version), f.entries.size(), envelope.size());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "eon-publish: %s\n", e.what());
    return 1;
  }
}
