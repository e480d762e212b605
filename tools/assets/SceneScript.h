// The scene script of `render-map --scene`: what stands on the map for a preview, one thing a
// line, each "KIND key=value ...", with "#" starting a comment and blank lines ignored:
//
//   human   id= x= y= [dir=0 sex=0 table=1 state=0 name= color=0 visible=0 icon=0 effect=0
//           effectkind=0 part0=1 part1..part9=0 dye0..dye9=0 action= at=0]
//   monster id= x= y= lib= [dir=0 table=2 state=0 name= color=0 visible=0 icon=0 effect=0
//           effectkind=0 action= at=0]
//   item    id= x= y= image= [color=0 kind=0 name= at=0]
//   object  id= x= y= sprite= [mode=0 first=0 last=0 name= at=0]   (drawn from id 10005 on,
//           every tenth)
//   spell   caster= target= picture= [speed=15 mode=0 hit=0 hitkind=0 at=0]
//   effect  number= x= y= [kind=0 at=0]
//   tick    T
//
// x and y are cells; "at" is the clock the thing arrives at (the picture is taken at "tick",
// which --tick overrides). action is move (one cell on from x,y along dir), turn, die, sit,
// stand or an action number. Names are UTF-8 without spaces. The client's frames run one a
// clock unit from the first arrival to the picture.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tools::assets {

struct TSceneThing {
  std::string kind;  // human, monster, item, object, spell, effect
  std::size_t line = 0;
  std::map<std::string, int> values;  // every numeric field, defaults filled in
  std::string name;                   // code page 950
  std::string action;                 // empty: none
};

struct TSceneScript {
  std::string file;
  std::vector<TSceneThing> things;
  std::optional<std::int32_t> tick;
};

inline constexpr std::int32_t kSceneMaxTick = 360000;

// Throws ToolError naming the file and line on anything it does not understand.
TSceneScript ParseSceneScript(const std::string& file, const std::vector<std::string>& lines);
TSceneScript ReadSceneScript(const std::string& path);

}  // namespace tools::assets
