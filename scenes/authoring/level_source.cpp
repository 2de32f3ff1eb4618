/*
 * Translates between JSON level text and the binary scene file, in both directions.
 * compileLevelSource parses the text and hands the tree to a Compiler, which checks it, numbers
 * the component ref names, builds SceneData and serializes it; printSceneFile reads a file back
 * and prints it as source. Faults in the source travel as a SourceError with the JSON pointer of
 * the bad value, and JsonLines finds the line only once compiling has failed. A member that
 * printing cannot decode goes out as hex under "#<id>", a form the compiler also accepts.
 */
#include "scenes/authoring/level_source.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/assets/json_text.h"
#include "persistence/container/proto_buf_models_serializer.h"
#include "persistence/models/type_models.h"
#include "persistence/serializer/host_serializer.h"
#include "scenes/authoring/json_lines.h"
#include "scenes/serialization/scene_attributes.h"

namespace Vt::Serializer {
namespace {

using json = nlohmann::ordered_json;

// A source fault at a JSON pointer.
struct SourceError : std::runtime_error {
  // what() holds the bare reason; compileLevelSource puts the file name, line and pointer in
  // front. The pointer may name a value that is absent, such as a missing "position", and then
  // resolves to the line of its parent.
  SourceError(std::string where, const std::string& what) : std::runtime_error(what), pointer(std::move(where)) {}
  std::string pointer;
};

// Writes the high half of each byte first: 47 gives 47 >> 4 = 2 and 47 & 15 = 15, so "2f".
std::string hex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

// The inverse of hex, which also takes capital digits. Empty text gives no bytes, and a fault is
// reported at the pointer the caller passes in.
std::vector<uint8_t> unhex(const std::string& text, const std::string& at) {
  if (text.size() % 2) throw SourceError(at, "hex text needs an even number of digits");
  std::vector<uint8_t> out;
  auto digit = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw SourceError(at, std::string("not a hex digit: '") + c + "'");
  };
  // The even length was checked above, so i + 1 is always inside the text. "2f" gives 2 * 16 + 15
  // = 47.
  for (size_t i = 0; i < text.size(); i += 2) out.push_back(static_cast<uint8_t>(digit(text[i]) * 16 + digit(text[i + 1])));
  return out;
}

// A number the file format can hold: one that a 32-bit float would turn into infinity is refused.
float floatOf(const json& v, const std::string& at) {
  if (!v.is_number()) throw SourceError(at, "expected a number");
  const double d = v.get<double>();
  // Compared as a double, before the cast: converting a value beyond the float range is undefined
  // in C++. For example 1e39 is refused, as the largest float is about 3.4e38.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    throw SourceError(at, "the number is out of range");
  return static_cast<float>(d);
}

ProtoBuf::HostDataTypes::float3 vector3(const json& v, const std::string& at) {
  // Two numbers are enough for a flat level: [3, 4] becomes {3, 4, 0}.
  if (!v.is_array() || v.size() < 2 || v.size() > 3) throw SourceError(at, "expected [x, y] or [x, y, z]");
  float c[3] = {0.0f, 0.0f, 0.0f};
  for (size_t i = 0; i < v.size(); ++i) c[i] = floatOf(v[i], at + "/" + std::to_string(i));
  return {c[0], c[1], c[2]};
}

// Objects nest through "children"; deeper than this no level of ours goes.
constexpr int kMaxObjectDepth = 64;

int32_t int32Of(const json& v, const std::string& at) {
  // Depends on how the number is written: 3 passes, but 3.0 is parsed as a floating-point number
  // and refused.
  if (!v.is_number_integer()) throw SourceError(at, "expected a whole number");
  const auto n = v.get<int64_t>();
  if (n < INT32_MIN || n > INT32_MAX) throw SourceError(at, "number out of the 32-bit range");
  return static_cast<int32_t>(n);
}

std::vector<uint8_t> rawBytes(const json& v, const std::string& at, bool& editor) {
  if (!v.is_object() || !v.contains("bytes") || !v["bytes"].is_string())
    throw SourceError(at, "expected {\"bytes\": \"<hex>\"}");
  // An output for the caller. Only a JSON true sets it; a missing flag or one of another type
  // counts as false.
  editor = v.contains("editor") && v["editor"].is_boolean() && v["editor"].get<bool>();
  return unhex(v["bytes"].get<std::string>(), at + "/bytes");
}

// Turns one parsed source into the bytes of a scene file. An instance serves a single run: refs_
// is filled on the way and not cleared, so a second run over the same source would report its ref
// names as used twice.
class Compiler {
 public:
  explicit Compiler(const LevelCompileOptions& o) : options_(o) {}

  std::vector<uint8_t> run(const json& root) {
    if (!root.is_object()) throw SourceError("", "a level source is an object");
    for (const auto& [key, v] : root.items())
      if (key != "metadata" && key != "objects") throw SourceError("/" + key, "unknown key (metadata, objects)");
    MetaData meta;
    if (root.contains("metadata")) {
      const json& m = root["metadata"];
      if (!m.is_object()) throw SourceError("/metadata", "expected an object of key: value");
      for (const auto& [key, v] : m.items()) {
        // Metadata values are stored as text, so 7 and "7" give the same entry, and printing the
        // file shows the text form.
        if (v.is_string()) meta.emplace_back(key, v.get<std::string>());
        else if (v.is_number_integer()) meta.emplace_back(key, std::to_string(v.get<int64_t>()));
        else throw SourceError("/metadata/" + key, "expected a whole number or a text");
      }
    }
    // References may point forward: number every "ref" first (pre-order of declaration).
    if (root.contains("objects")) collectRefs(root["objects"], "/objects");
    // Built after collectRefs, because encoding a reference looks its name up in refs_, including
    // names declared further down.
    SceneData data;
    if (root.contains("objects")) data.sceneObjects = objects(root["objects"], "/objects");
    std::vector<uint8_t> out;
    // Without a "metadata" key a null pointer is passed, while an empty object passes an empty
    // list, so the two cases stay distinguishable to the serializer.
    const DeSerializationStatus s = ProtoBufModelsSerializer::serialize(VtSerializerSerializer{}, &data,
                                                                        root.contains("metadata") ? &meta : nullptr,
                                                                        options_.compress, out);
    if (s != DeSerializationStatus::Success) throw SourceError("", "the scene file could not be written");
    return out;
  }

 private:
  // Fills refs_ with name to number. An object's own components come first, then its children,
  // then the next object, and the first name gets 1. Moving an object in the source can therefore
  // change the numbers in the file, but not which component a name points to.
  void collectRefs(const json& list, const std::string& at, int depth = 0) {
    // Malformed shapes are skipped in this pass, because objects, object and component report them
    // with a precise message later.
    if (!list.is_array()) return;
    // Needed in this pass too: it recurses before the objects method has had a chance to refuse
    // the depth. The top list has depth 0, so depth 64 still passes and 65 is refused.
    if (depth > kMaxObjectDepth) throw SourceError(at, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    for (size_t i = 0; i < list.size(); ++i) {
      const json& o = list[i];
      const std::string here = at + "/" + std::to_string(i);
      if (!o.is_object()) continue;
      if (o.contains("components") && o["components"].is_array())
        for (size_t c = 0; c < o["components"].size(); ++c) {
          const json& comp = o["components"][c];
          if (!comp.is_object() || !comp.contains("ref")) continue;
          const std::string where = here + "/components/" + std::to_string(c) + "/ref";
          if (!comp["ref"].is_string()) throw SourceError(where, "a ref name is a text");
          const std::string name = comp["ref"].get<std::string>();
          // The number is computed from the size before the insertion, so it counts from 1.
          // emplace leaves an existing name alone and reports false, which reveals the duplicate.
          if (!refs_.emplace(name, static_cast<int32_t>(refs_.size() + 1)).second)
            throw SourceError(where, "the ref name \"" + name + "\" is used twice");
        }
      if (o.contains("children")) collectRefs(o["children"], here + "/children", depth + 1);
    }
  }

  // Builds the prefabs of one list in source order. It calls object for each entry, which calls
  // back here for "children" with depth + 1.
  std::vector<SceneDataPrefab> objects(const json& list, const std::string& at, int depth = 0) {
    if (!list.is_array()) throw SourceError(at, "expected a list of objects");
    if (depth > kMaxObjectDepth) throw SourceError(at, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    std::vector<SceneDataPrefab> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(object(list[i], at + "/" + std::to_string(i), depth));
    return out;
  }

  SceneDataPrefab object(const json& o, const std::string& at, int depth) {
    if (!o.is_object()) throw SourceError(at, "expected an object");
    static const char* keys[] = {"template", "name", "position", "rotation", "scale", "components", "children"};
    // Unknown keys are refused instead of ignored, so a misspelled "positon" is reported and does
    // not silently lose its value.
    for (const auto& [key, v] : o.items())
      if (std::find(std::begin(keys), std::end(keys), key) == std::end(keys))
        throw SourceError(at + "/" + key, "unknown key");
    SceneDataPrefab p;
    if (!o.contains("template") || !o["template"].is_string() || o["template"].get<std::string>().empty())
      throw SourceError(at + "/template", "every object names its template");
    const std::string path = o["template"].get<std::string>();
    // Only the last part of the path is compared with the known names: "props/Tree" is looked up
    // as "Tree.prefab". The scene itself keeps the full path as written.
    const std::string tmpl = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1) + ".prefab";
    // An empty list of known templates switches this check off.
    if (!options_.knownTemplates.empty() &&
        std::find(options_.knownTemplates.begin(), options_.knownTemplates.end(), tmpl) == options_.knownTemplates.end())
      throw SourceError(at + "/template", "no template named \"" + tmpl + "\"");
    p.prefabName = path;
    if (o.contains("name")) {
      if (!o["name"].is_string()) throw SourceError(at + "/name", "a name is a text");
      p.displayName = o["name"].get<std::string>();
    }
    if (!o.contains("position")) throw SourceError(at + "/position", "every object has a position");
    p.position = vector3(o["position"], at + "/position");
    // Rotation and scale have neutral defaults, 0 and 1 on every axis, whereas a missing position
    // is an error.
    p.rotation = o.contains("rotation") ? vector3(o["rotation"], at + "/rotation") : ProtoBuf::HostDataTypes::float3{};
    p.scale = o.contains("scale") ? vector3(o["scale"], at + "/scale") : ProtoBuf::HostDataTypes::float3{1, 1, 1};
    if (o.contains("components")) {
      const json& list = o["components"];
      if (!list.is_array()) throw SourceError(at + "/components", "expected a list of components");
      for (size_t c = 0; c < list.size(); ++c)
        p.prefabComponentsWithSerializedFields.push_back(component(list[c], at + "/components/" + std::to_string(c)));
    }
    if (o.contains("children")) p.childPrefabs = objects(o["children"], at + "/children", depth + 1);
    return p;
  }

  // Builds one component: first its path, then its members collected by id, then its ref number,
  // and finally the list in file order. Relies on collectRefs having visited the same component.
  SceneDataPrefabComponent component(const json& c, const std::string& at) {
    if (!c.is_object()) throw SourceError(at, "expected an object");
    if (!c.contains("type") || !c["type"].is_string()) throw SourceError(at + "/type", "every component names its type");
    const std::string typeName = c["type"].get<std::string>();
    std::string object;
    if (c.contains("object")) {
      if (!c["object"].is_string()) throw SourceError(at + "/object", "an object path is a text");
      object = c["object"].get<std::string>();
    }
    std::string postfix = c.contains("postfix") && c["postfix"].is_string() ? c["postfix"].get<std::string>() : "";
    SceneDataPrefabComponent out;
    const engine::TypeInfo* type = SceneMembers::findType(typeName);
    std::string path(1, '/');
    // The path is "/", then the object path with a closing "/", then type and postfix. Object
    // "Body/Arm" with type Vt.Door gives "/Body/Arm/Vt.Door"; without an object it is "/Vt.Door".
    // printComponent splits at the last slash again.
    if (!object.empty()) {
      path += object;
      path += '/';
    }
    // The file format's name of the type, also for a source that gives a former name.
    path += type ? type->fullName : typeName;
    path += postfix;
    out.internalComponentPath = path;
    // Null for an unknown type. Such a component can still be compiled, as long as its members are
    // given in raw "#<id>" form and it has no "ref".
    const ResolvedSceneMembers* members = type ? SceneMembers::resolve(*type) : nullptr;
    const json fields = c.contains("fields") ? c["fields"] : json::object();
    if (!fields.is_object()) throw SourceError(at + "/fields", "expected an object of member: value");
    // Keyed by id and not by name, so a member given once by name and once as "#<id>" is caught as
    // a duplicate.
    std::map<int32_t, SceneDataPrefabComponentField> byId;
    for (const auto& [name, v] : fields.items()) {
      const std::string where = at + "/fields/" + name;
      SceneDataPrefabComponentField f;
      // The raw form needs no knowledge of the type: "#17" sets id 17 with the given bytes and
      // takes the editor flag from the source.
      if (!name.empty() && name[0] == '#') {
        try {
          f.internalFieldID = std::stoi(name.substr(1));
        } catch (...) {
          throw SourceError(where, "a raw member is \"#<id>\"");
        }
        f.fieldData = rawBytes(v, where, f.isEditorField);
      } else {
        if (!members) throw SourceError(at + "/type", "no scene members are known for the type \"" + typeName + "\"");
        const SceneMember* m = members->findByName(name);
        if (!m) throw SourceError(where, "the type \"" + typeName + "\" has no scene member \"" + name + "\"");
        f.internalFieldID = m->internalID;
        // For a named member the flag comes from the type's description, not from the source.
        f.isEditorField = m->editorData;
        f.fieldData = encode(*m, v, where);
      }
      if (!byId.emplace(f.internalFieldID, f).second) throw SourceError(where, "this member is given twice");
    }
    if (c.contains("ref")) {
      // The ref number is stored as an ordinary member called RefID, so only types that have one
      // can be the target of a reference.
      const SceneMember* refID = members ? members->findByName("RefID") : nullptr;
      if (!refID) throw SourceError(at + "/ref", "the type \"" + typeName + "\" cannot be referenced (no RefID member)");
      HostSerializer h;
      // at() finds the name because collectRefs has registered each component's ref, and has
      // already checked that it is a text.
      HostSerializer::serialize(h, refs_.at(c["ref"].get<std::string>()));
      SceneDataPrefabComponentField f;
      f.internalFieldID = refID->internalID;
      f.fieldData = h.byteArray();
      if (!byId.emplace(f.internalFieldID, f).second) throw SourceError(at + "/ref", "RefID is also given as a field");
    }
    // Written in the member order of the type, so the same content always gives the same bytes.
    if (members)
      for (const auto* list : {&members->valueFields, &members->valueProperties, &members->referenceFields,
                               &members->referenceProperties})
        for (const SceneMember* m : *list)
          if (auto it = byId.find(m->internalID); it != byId.end()) {
            // Each member written is taken out of byId, so what remains afterwards are the ids the
            // type does not know.
            out.serializedComponentFields.push_back(it->second);
            byId.erase(it);
          }
    // The remaining ids follow in ascending order, since a std::map iterates by key. If the type
    // lists 7 and then 3, and the source also has raw 20 and 12, the file holds 7, 3, 12, 20.
    for (auto& [id, f] : byId) out.serializedComponentFields.push_back(f);
    return out;
  }

  // Converts a JSON value to the bytes of the member's kind and refuses a value of the wrong
  // shape. printValue is the counterpart: a kind added here needs a matching case there, with the
  // same layout.
  std::vector<uint8_t> encode(const SceneMember& m, const json& v, const std::string& at) {
    HostSerializer h;
    switch (m.kind) {
      case SceneValueKind::Bool:
        if (!v.is_boolean()) throw SourceError(at, "expected true or false");
        HostSerializer::serialize(h, v.get<bool>());
        break;
      case SceneValueKind::Int32:
      case SceneValueKind::Enum:
        HostSerializer::serialize(h, int32Of(v, at));
        break;
      case SceneValueKind::LayerMask:
        HostSerializer::serialize(h, LayerMask{int32Of(v, at)});
        break;
      case SceneValueKind::Float:
        HostSerializer::serialize(h, floatOf(v, at));
        break;
      case SceneValueKind::String:
        if (!v.is_string()) throw SourceError(at, "expected a text");
        HostSerializer::serialize(h, v.get<std::string>());
        break;
      case SceneValueKind::Vector2: {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
          throw SourceError(at, "expected [x, y]");
        HostSerializer::serialize(h, engine::Vec2{floatOf(v[0], at + "/0"), floatOf(v[1], at + "/1")});
        break;
      }
      case SceneValueKind::Color: {
        if (!v.is_array() || (v.size() != 3 && v.size() != 4)) throw SourceError(at, "expected [r, g, b] or [r, g, b, a]");
        // Alpha starts at 1, so a color of three numbers is opaque.
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i) c[i] = floatOf(v[i], at + "/" + std::to_string(i));
        HostSerializer::serialize(h, engine::Color{c[0], c[1], c[2], c[3]});
        break;
      }
      case SceneValueKind::IntList: {
        if (!v.is_array()) throw SourceError(at, "expected a list of whole numbers");
        std::vector<int32_t> list;
        for (size_t i = 0; i < v.size(); ++i) list.push_back(int32Of(v[i], at + "/" + std::to_string(i)));
        HostSerializer::serialize(h, list);
        break;
      }
      case SceneValueKind::Reference: {
        // -1 stands for no target and is written for null. It cannot collide with a component, as
        // collectRefs numbers from 1.
        int32_t id = -1;
        if (!v.is_null()) {
          if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string())
            throw SourceError(at, "expected {\"ref\": \"<name>\"} or null");
          auto it = refs_.find(v["ref"].get<std::string>());
          if (it == refs_.end()) throw SourceError(at + "/ref", "no component has the ref name \"" + v["ref"].get<std::string>() + "\"");
          id = it->second;
        }
        HostSerializer::serialize(h, id);
        break;
      }
      case SceneValueKind::Record: {
        // A record is not interpreted, its bytes are passed through. The flag read here is
        // dropped, because component has already set it from the member.
        bool editor = false;
        return rawBytes(v, at, editor);
      }
    }
    return h.byteArray();
  }

  // Held by reference, so the options must outlive the compiler.
  const LevelCompileOptions& options_;
  std::map<std::string, int32_t> refs_;
};

// --- printing ---

json printVector(const std::optional<ProtoBuf::HostDataTypes::float3>& v) {
  // Dereferences without a test, so callers check that the value is present first.
  return json::array({v->x, v->y, v->z});
}

// Decodes the bytes as the member's kind, or throws when they do not fit. The throw is not fatal:
// printComponent catches it and prints the bytes in raw form.
json printValue(const SceneMember& m, const std::vector<uint8_t>& bytes) {
  HostSerializer h{std::span<const uint8_t>(bytes)};
  json out;
  switch (m.kind) {
    case SceneValueKind::Bool: out = HostSerializer::deserializeBool(h); break;
    case SceneValueKind::Int32:
    case SceneValueKind::Enum: out = HostSerializer::deserializeInt(h); break;
    case SceneValueKind::LayerMask: out = HostSerializer::deserializeLayerMask(h).value; break;
    // The float is widened to a double, so 0.1 in a source prints as 0.10000000149011612.
    // Compiling that text yields the same float again.
    case SceneValueKind::Float: out = HostSerializer::deserializeFloat(h); break;
    case SceneValueKind::String: out = HostSerializer::deserializeString(h); break;
    case SceneValueKind::Vector2: {
      engine::Vec2 v = HostSerializer::deserializeVector2(h);
      out = json::array({v.x, v.y});
      break;
    }
    case SceneValueKind::Color: {
      const engine::Color c = HostSerializer::deserializeColor(h);
      out = json::array({c.r, c.g, c.b, c.a});
      break;
    }
    case SceneValueKind::IntList: out = HostSerializer::deserialize<std::vector<int32_t>>(h); break;
    case SceneValueKind::Reference: {
      const int32_t id = HostSerializer::deserializeInt(h);
      // The source name is not in the file, so one is made from the number: 5 prints as "ref5",
      // matching what printComponent prints on the target. Compiling renumbers from 1 but keeps
      // the link.
      out = id == -1 ? json(nullptr) : json{{"ref", "ref" + std::to_string(id)}};
      break;
    }
    case SceneValueKind::Record: throw std::runtime_error("record");
  }
  // Leftover bytes show that the data is not what the member's type says. Printing only the
  // decoded part would lose the rest.
  if (h.remaining() != 0) throw std::runtime_error("trailing bytes");
  return out;
}

json printComponent(const SceneDataPrefabComponent& c) {
  json out = json::object();
  const std::string path = c.internalComponentPath.value_or("/");
  // For "/Body/Arm/Vt.Door" the last slash is at 9, so the type is "Vt.Door" and the object is the
  // 8 characters from 1, "Body/Arm". With "/Vt.Door" it is at 0 and there is no object. A postfix
  // stays attached to the type name.
  const size_t last = path.rfind('/');
  std::string typeAndPostfix = path.substr(last + 1);
  std::string object = last > 0 ? path.substr(1, last - 1) : std::string();
  const engine::TypeInfo* type = SceneMembers::findType(typeAndPostfix);
  // A file of an earlier compiler prints with the format's name, which it compiles to now.
  out["type"] = type ? type->fullName : typeAndPostfix;
  if (!object.empty()) out["object"] = object;
  const ResolvedSceneMembers* members = type ? SceneMembers::resolve(*type) : nullptr;
  json fields = json::object();
  for (const SceneDataPrefabComponentField& f : c.serializedComponentFields) {
    const std::vector<uint8_t> bytes = f.fieldData.value_or(std::vector<uint8_t>{});
    const SceneMember* m = members ? members->find(f.internalFieldID) : nullptr;
    // Printed as "ref" only when the field has the form that compiling a "ref" gives: a plain
    // Int32 of four bytes. Otherwise it falls through and is printed like other members.
    if (m && m->name == "RefID" && m->kind == SceneValueKind::Int32 && !f.isEditorField && bytes.size() == 4) {
      HostSerializer h{std::span<const uint8_t>(bytes)};
      out["ref"] = "ref" + std::to_string(HostSerializer::deserializeInt(h));
      continue;
    }
    // The editor flag must match the member's, since compiling a named member takes the flag from
    // the type. A differing flag would be lost, so that field is printed raw.
    if (m && m->kind != SceneValueKind::Record && f.isEditorField == m->editorData && !fields.contains(m->name)) {
      try {
        // The right side is evaluated before the key is created, so a throw from printValue leaves
        // no empty entry under the member's name.
        fields[m->name] = printValue(*m, bytes);
        continue;
      } catch (const std::exception&) {
        // Undecodable as the member's type: kept as raw bytes below.
      }
    }
    // Keeps id, bytes and editor flag as they are in the file, so a member of an unknown type
    // survives printing and compiling unchanged.
    json raw = {{"bytes", hex(bytes)}};
    if (f.isEditorField) raw["editor"] = true;
    std::string key(1, '#');
    key += std::to_string(f.internalFieldID);
    fields[key] = raw;
  }
  if (!fields.empty()) out["fields"] = fields;
  return out;
}

json printObjects(const std::vector<SceneDataPrefab>& list) {
  json out = json::array();
  for (const SceneDataPrefab& p : list) {
    // ordered_json keeps the order of insertion, so the keys appear in the text in the order they
    // are assigned here.
    json o = json::object();
    o["template"] = p.prefabName.value_or("");
    if (p.displayName) o["name"] = *p.displayName;
    if (p.position) o["position"] = printVector(p.position);
    // An absent rotation or scale is left out, not printed as a default; compiling the text then
    // fills in 0 or 1.
    if (p.rotation) o["rotation"] = printVector(p.rotation);
    if (p.scale) o["scale"] = printVector(p.scale);
    if (!p.prefabComponentsWithSerializedFields.empty()) {
      json comps = json::array();
      for (const auto& c : p.prefabComponentsWithSerializedFields) comps.push_back(printComponent(c));
      o["components"] = comps;
    }
    if (!p.childPrefabs.empty()) o["children"] = printObjects(p.childPrefabs);
    out.push_back(o);
  }
  return out;
}

}  // namespace

LevelCompileResult compileLevelSource(const std::string& text, const std::string& fileName,
                                      const LevelCompileOptions& options) {
  LevelCompileResult r;
  json root;
  // Text that is not JSON ends here, with the line given by the parser. The compiler only ever
  // sees a complete tree.
  if (const std::optional<engine::JsonFault> fault = engine::parseJson(text, root)) {
    r.error = fileName + ":" + std::to_string(fault->line) + ": " + fault->reason;
    return r;
  }
  try {
    Compiler c(options);
    // Assigned only when run returns, so a failed compile leaves bytes empty and error set.
    r.bytes = c.run(root);
  } catch (const SourceError& e) {
    // The parsed tree holds no line numbers, so the text is scanned a second time, but only after
    // a fault. The message reads like "level.json:12: /objects/2/name: a name is a text", and an
    // empty pointer is shown as "/".
    JsonLines lines(text);
    r.error = fileName + ":" + std::to_string(lines.lineOf(e.pointer)) + ": " + (e.pointer.empty() ? "/" : e.pointer) +
              ": " + e.what();
  } catch (const std::exception& e) {
    r.error = fileName + ":1: " + e.what();
  }
  return r;
}

ScenePrintResult printSceneFile(const std::vector<uint8_t>& bytes) {
  ScenePrintResult r;
  std::optional<SceneData> data;
  std::optional<MetaData> meta;
  const DeSerializationStatus s = ProtoBufModelsSerializer::deserialize<VtSerializerSerializer, SceneData>(
      VtSerializerSerializer{}, bytes, data, meta, {}, &sceneDataHeaderFallback());
  // A success status alone is not enough, because data is read below and has to hold a value.
  if (s != DeSerializationStatus::Success || !data) {
    r.error = std::string("not a readable scene file (") + toString(s) + ")";
    return r;
  }
  json out = json::object();
  // An empty metadata block still prints as {}, while a file without one gets no key, the same
  // distinction that compiling makes.
  if (meta) {
    json m = json::object();
    for (const auto& [k, v] : *meta) m[k] = v;
    out["metadata"] = m;
  }
  out["objects"] = printObjects(data->sceneObjects);
  try {
    // dump is where text is checked for valid UTF-8, so a bad name in the file surfaces here and
    // not while the tree is built.
    r.text = out.dump(2) + "\n";
  } catch (const json::exception& e) {
    // A text of the file that is not UTF-8 cannot be written as source text.
    r.text.clear();
    r.error = "the file holds a text that is not UTF-8 (" + engine::jsonReason(e.what()) + ")";
  }
  return r;
}

}  // namespace Vt::Serializer
