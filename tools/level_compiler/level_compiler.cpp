// Compiles a readable level source (JSON) into a level scene file.
// usage: level_compiler <source.json> <out.bytes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "entities/entities_types.h"
#include "entities/templates/humanoid_templates.h"
#include "entities/templates/prop_templates.h"
#include "scenes/authoring/level_source.h"
#include "scenes/scenes_types.h"
#include "scenes/templates/level_templates.h"
#include "tactics/tactics_types.h"
#include "tactics/templates/tactics_templates.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: level_compiler <source.json> <out.bytes>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration. An empty file gives an empty text, which goes on to the compiler like any other.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // All three member registrations run before compileLevelSource is called.
  Vt::GameSDK::registerSceneMembers();
  registerTacticsSceneMembers();
  Morn::Entities::registerEntitySceneMembers();
  Vt::Serializer::LevelCompileOptions options;
  // The list starts with the level templates and the next three loops append the humanoid, prop
  // and tactics names, so one list covers all four sources. A new family of templates has to be
  // appended here too before the compile call receives it.
  options.knownTemplates = Vt::GameSDK::LevelTemplates::levelTemplateNames();
  for (std::string& name : Morn::Entities::Templates::humanoidTemplateNames()) options.knownTemplates.push_back(std::move(name));
  for (std::string& name : Morn::Entities::Templates::propTemplateNames()) options.knownTemplates.push_back(std::move(name));
  for (std::string& name : Morn::Tactics::tacticsTemplateNames()) options.knownTemplates.push_back(std::move(name));
  const Vt::Serializer::LevelCompileResult r = Vt::Serializer::compileLevelSource(text, argv[1], options);
  if (!r.ok()) {
    std::fprintf(stderr, "%s\n", r.error.c_str());
    return 1;
  }
  // The output is opened, and so truncated, only once the compile has succeeded; a source with
  // errors leaves an existing file as it was.
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
  if (!out) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
