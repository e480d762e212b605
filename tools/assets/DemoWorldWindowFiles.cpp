// Writes the game windows' pictures into the demo client folder.
#include <filesystem>

#include "tools/assets/DemoWorldArt.h"
#include "tools/assets/DemoWorldWindowArt.h"
#include "tools/assets/FigureWriters.h"
#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

namespace fs = std::filesystem;
using client::TA2Image;

// The encoder is given pointers into aPictures, not copies, so the list must stay alive and
// unchanged until the call returns.
void WriteLibrary(const fs::path& aFile, const std::vector<TA2Image>& aPictures) {
  std::vector<const TA2Image*> refs;
  for (const TA2Image& p : aPictures) refs.push_back(&p);
  WriteFileBytes(aFile.string(), EncodeNvz1(refs));
}

// Takes the picture by value so that it can be moved into the list; a braced initializer would
// copy it.
void WriteOne(const fs::path& aFile, TA2Image aPicture) {
  std::vector<TA2Image> one;
  one.push_back(std::move(aPicture));
  WriteLibrary(aFile, one);
}

}  // namespace

void WriteDemoWindowArt(const std::string& aDir) {
  const fs::path root(aDir);
  std::error_code ec;
  // Also creates aDir itself if needed, and a folder that already exists is no error. This must
  // come before the writes, as most files go under "ect". The error_code form does not throw for
  // file system errors, so the failure can be reported as a ToolError naming the path.
  fs::create_directories(root / "ect", ec);
  if (ec) throw ToolError("cannot create " + (root / "ect").string() + ": " + ec.message());
  WriteFileBytes((root / kBottomBackFile).string(), EncodeBmp8(DrawBottomBarPicture()));
  WriteOne(root / kUpBottomFile, DrawUpBottomPicture());
  WriteLibrary(root / kBottomButtonsFile, DrawBottomButtonPictures());
  WriteFileBytes((root / kAttribBackFile).string(), EncodeBmp8(DrawAttribPicture()));
  WriteOne(root / kAttribLeftFile, DrawAttribLeftPicture());
  WriteLibrary(root / kAttribTabsFile, DrawAttribTabPictures());
  WriteLibrary(root / kFuncImgFile, DrawFunctionBadges());
  WriteLibrary(root / kGuildImgFile, DrawGuildEnergyPictures());
}

}  // namespace tools::assets
