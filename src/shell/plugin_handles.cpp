/*
 * Keeps the images, menu entries and trays that the page refers to by number, and computes paths
 * for it. One map holds the three kinds under a shared id counter, so a lookup checks both that
 * the id exists and that it names the expected kind. Operations named "new" and the image loaders
 * add entries, later calls pass the id back, and closing an entry also takes it out of the menus
 * listing it. Bad arguments leave by ArgsError, while other failures come back as a PluginResult.
 * The path operations use none of this state.
 */
#include "shell/plugin_handles.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace zephion {

namespace {

using nlohmann::json;

// Images read by path are refused beyond this size, as a bound on what one call can load.
constexpr std::uintmax_t kMaxImageFileBytes = 32u << 20;

const char* const kMenuKinds[] = {"Menu", "Submenu", "MenuItem", "Check", "Icon", "Predefined"};

bool is_menu_kind(const std::string& kind) {
  return std::find(std::begin(kMenuKinds), std::end(kMenuKinds), kind) != std::end(kMenuKinds);
}

bool holds_items(const std::string& kind) { return kind == "Menu" || kind == "Submenu"; }

json image_size(const RgbaImage& image) {
  return {{"width", image.width}, {"height", image.height}};
}

}  // namespace

std::uint32_t HandleTable::add(Entry entry) {
  const std::uint32_t rid = next_rid_++;
  entries_.emplace(rid, std::move(entry));
  return rid;
}

// An unknown id and an id of another kind get the same refusal. The reference stays valid while
// other entries are added or erased, because std::map does not move its nodes; erasing this entry
// ends it.
template <typename T>
T& HandleTable::get(const CallArgs& args, const char* key, std::uint32_t rid) {
  auto it = entries_.find(rid);
  if (it == entries_.end() || !std::holds_alternative<T>(it->second)) {
    args.fail(key, "resource id " + std::to_string(rid) + " is invalid");
  }
  return std::get<T>(it->second);
}

// Finds the menu entry a call works on. `kind` is optional, but when the page sends it, it must
// equal the stored kind.
HandleTable::MenuEntry& HandleTable::menu_at(const CallArgs& args, const char* key) {
  MenuEntry& entry = get<MenuEntry>(args, key, args.u32(key));
  if (auto kind = args.optional_string("kind"); kind && *kind != entry.kind) {
    args.fail("kind", "resource id " + std::to_string(args.u32(key)) + " is not a " + *kind);
  }
  return entry;
}

// A menu item reference as the page sends it: [rid, kind] (or just the rid).
std::uint32_t HandleTable::menu_ref(const CallArgs& args, const char* key, const json& ref) {
  const json* rid = &ref;
  // Both [7, "Submenu"] and 7 give id 7. The kind in the pair is not compared with the stored one.
  if (ref.is_array() && ref.size() == 2 && ref[1].is_string()) rid = &ref[0];
  const auto n = whole_number(*rid);
  // The range check must precede the narrowing cast below, which would turn 4294967297 into 1.
  if (!n || *n > UINT32_MAX) {
    args.fail(key, "invalid type: " + describe_json_value(ref) + ", expected [rid, kind]");
  }
  // The lookup that follows is made only for its refusal: an id that is closed or belongs to an
  // image or tray does not get into a menu.
  const auto id = static_cast<std::uint32_t>(*n);
  (void)get<MenuEntry>(args, key, id);
  return id;
}

PluginResult HandleTable::image(const std::string& op, const CallArgs& args,
                                const PluginBackend& backend) {
  // Shared by from_bytes and from_path. A backend without a decoder gives the same failure as
  // bytes that cannot be decoded.
  auto decode = [&](const std::vector<std::uint8_t>& bytes) {
    auto image = backend.decode_image ? backend.decode_image(bytes) : std::nullopt;
    if (!image) return PluginResult::failure("the image could not be decoded");
    return PluginResult::success(add(std::move(*image)));
  };
  if (op == "new") {
    RgbaImage image{args.u32("width"), args.u32("height"), args.bytes("rgba")};
    if (image.rgba.size() != std::uint64_t{image.width} * image.height * 4) {
      return PluginResult::failure("the pixels do not fill " + std::to_string(image.width) + " x " +
                                   std::to_string(image.height) + " RGBA");
    }
    return PluginResult::success(add(std::move(image)));
  }
  if (op == "from_bytes") return decode(args.bytes("bytes"));
  if (op == "from_path") {
    const std::string path = args.string("path");
    std::error_code ec;
    // The error_code overloads report through `ec` instead of throwing, so a missing file ends in
    // this refusal. The size is checked before anything is read into memory.
    if (!std::filesystem::is_regular_file(path, ec) ||
        std::filesystem::file_size(path, ec) > kMaxImageFileBytes || ec) {
      return PluginResult::failure("cannot read an image from " + path);
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // A file that could not be opened has failbit set without eofbit, and is refused here rather
    // than decoded as an empty image.
    if (!in && !in.eof()) return PluginResult::failure("cannot read an image from " + path);
    return decode(bytes);
  }
  // The pixels are copied into a JSON array with one number per byte; the handle keeps its own.
  if (op == "rgba") return PluginResult::success(get<RgbaImage>(args, "rid", args.u32("rid")).rgba);
  if (op == "size")
    return PluginResult::success(image_size(get<RgbaImage>(args, "rid", args.u32("rid"))));
  return PluginResult::failure("plugin:image|" + op + " not found");
}

PluginResult HandleTable::resources(const std::string& op, const CallArgs& args) {
  if (op == "close") {
    const std::uint32_t rid = args.u32("rid");
    if (entries_.erase(rid) == 0)
      args.fail("rid", "resource id " + std::to_string(rid) + " is invalid");
    // Menus store plain ids, and the "items" operation looks each one up with at() and std::get.
    // An id left behind here would make that lookup throw.
    for (auto& [_, entry] : entries_) {
      if (auto* m = std::get_if<MenuEntry>(&entry)) std::erase(m->items, rid);
    }
    return PluginResult::success(nullptr);
  }
  return PluginResult::failure("plugin:resources|" + op + " not found");
}

PluginResult HandleTable::menu(const std::string& op, const CallArgs& args) {
  if (op == "new") {
    const std::string kind = args.string("kind");
    if (!is_menu_kind(kind)) args.fail("kind", "unknown variant `" + kind + "`");
    MenuEntry entry{kind, {}, {}, true, false, {}};
    if (args.has("options") && !args.any("options").is_null()) {
      // Wrapping the nested object in its own CallArgs makes a refusal name the inner key, such as
      // `text`, under command `new`.
      const CallArgs options("new", args.object("options"));
      entry.id = options.optional_string("id").value_or("");
      entry.text = options.optional_string("text").value_or("");
      // boolean() refuses a missing key, so has() guards it and the default set above stays.
      if (options.has("enabled")) entry.enabled = options.boolean("enabled");
      if (options.has("checked")) entry.checked = options.boolean("checked");
    }
    // The counter is shared with trays: after `menu-1`, the next automatic tray id is `tray-2`. A
    // null, absent or empty id counts as not given.
    if (entry.id.empty()) entry.id = "menu-" + std::to_string(next_auto_id_++);
    // Copied first, because `entry` is moved into the table before the reply is built.
    const std::string id = entry.id;
    const std::uint32_t rid = add(std::move(entry));
    return PluginResult::success(json::array({rid, id}));
  }
  // From here on each operation needs a live menu `rid`, so a bad one is refused before an unknown
  // operation name is.
  MenuEntry& entry = menu_at(args, "rid");
  if (op == "append" || op == "prepend") {
    if (!holds_items(entry.kind)) args.fail("rid", "a " + entry.kind + " holds no items");
    const json& items = args.value("items");
    if (!items.is_array()) {
      args.fail("items", "invalid type: " + describe_json_value(items) + ", expected a sequence");
    }
    // The references are resolved into a separate list first, so one bad item leaves the menu
    // unchanged. The order sent is kept either way: prepending [2, 3] to [1] gives [2, 3, 1].
    std::vector<std::uint32_t> rids;
    for (const auto& item : items) rids.push_back(menu_ref(args, "items", item));
    entry.items.insert(op == "append" ? entry.items.end() : entry.items.begin(), rids.begin(),
                       rids.end());
    return PluginResult::success(nullptr);
  }
  if (op == "remove") {
    const std::uint32_t item = menu_ref(args, "item", args.value("item"));
    // Drops each occurrence of the id from this menu only; the item's own handle stays open. An
    // item that was not listed is still a success.
    std::erase(entry.items, item);
    return PluginResult::success(nullptr);
  }
  if (op == "items") {
    json out = json::array();
    for (std::uint32_t rid : entry.items) {
      out.push_back(json::array({rid, std::get<MenuEntry>(entries_.at(rid)).kind}));
    }
    return PluginResult::success(out);
  }
  if (op == "text") return PluginResult::success(entry.text);
  if (op == "set_text") {
    entry.text = args.string("text");
    return PluginResult::success(nullptr);
  }
  if (op == "is_enabled") return PluginResult::success(entry.enabled);
  if (op == "set_enabled") {
    entry.enabled = args.boolean("enabled");
    return PluginResult::success(nullptr);
  }
  if (op == "is_checked") return PluginResult::success(entry.checked);
  if (op == "set_checked") {
    entry.checked = args.boolean("checked");
    return PluginResult::success(nullptr);
  }
  return PluginResult::failure("plugin:menu|" + op + " not found");
}

PluginResult HandleTable::tray(const std::string& op, const CallArgs& args) {
  // Ids are not the map's key, so this scans the entries, skipping images and menus. It also
  // serves as the duplicate check for new trays.
  auto find_id = [&](const std::string& id) -> std::optional<std::uint32_t> {
    for (const auto& [rid, entry] : entries_) {
      if (auto* t = std::get_if<TrayEntry>(&entry); t && t->id == id) return rid;
    }
    return std::nullopt;
  };
  if (op == "new") {
    TrayEntry entry;
    if (args.has("options") && !args.any("options").is_null()) {
      const CallArgs options("new", args.object("options"));
      entry.id = options.optional_string("id").value_or("");
      entry.tooltip = options.optional_string("tooltip");
      entry.title = options.optional_string("title");
    }
    if (entry.id.empty()) entry.id = "tray-" + std::to_string(next_auto_id_++);
    if (find_id(entry.id)) args.fail("options", "a tray with id `" + entry.id + "` exists");
    const std::string id = entry.id;
    const std::uint32_t rid = add(std::move(entry));
    return PluginResult::success(json::array({rid, id}));
  }
  if (op == "get_by_id") {
    auto rid = find_id(args.string("id"));
    return PluginResult::success(rid ? json(*rid) : json(nullptr));
  }
  if (op == "remove_by_id") {
    // An unknown id is not an error. Only the tray is erased; its icon and menu handles remain.
    if (auto rid = find_id(args.string("id"))) entries_.erase(*rid);
    return PluginResult::success(nullptr);
  }
  TrayEntry& entry = get<TrayEntry>(args, "rid", args.u32("rid"));
  if (op == "set_tooltip") {
    // An absent or null tooltip clears the stored one; the title works the same way.
    entry.tooltip = args.optional_string("tooltip");
  } else if (op == "set_title") {
    entry.title = args.optional_string("title");
  } else if (op == "set_visible") {
    entry.visible = args.boolean("visible");
  } else if (op == "set_icon") {
    entry.icon = args.optional_u32("icon");
    if (entry.icon) (void)get<RgbaImage>(args, "icon", *entry.icon);
  } else if (op == "set_menu") {
    const json& menu = args.any("menu");
    // menu_ref throws before the assignment, so a bad reference keeps the previous menu. Null or
    // absent detaches it.
    entry.menu = menu.is_null() ? std::nullopt : std::optional(menu_ref(args, "menu", menu));
  } else {
    return PluginResult::failure("plugin:tray|" + op + " not found");
  }
  return PluginResult::success(nullptr);
}

PluginResult path_operation(const std::string& op, const CallArgs& args,
                            const PluginBackend& backend) {
  namespace fs = std::filesystem;
  auto text = [](const fs::path& p) { return PluginResult::success(p.string()); };
  if (op == "resolve_directory") {
    const std::uint32_t directory = args.u32("directory");
    auto base = backend.directory ? backend.directory(directory) : std::nullopt;
    if (!base) return PluginResult::failure("unknown path");
    const auto sub = args.optional_string("path");
    return text(sub ? (*base / *sub).lexically_normal() : *base);
  }
  if (op == "resolve") {
    std::error_code ec;
    fs::path out = fs::current_path(ec);
    // An absolute part replaces what came before: from /home, the parts "a", "/b", "../c" give /c.
    // Normalizing works on the text alone and does not follow symbolic links.
    for (const auto& part : args.strings("paths")) out /= part;
    return text(out.lexically_normal());
  }
  if (op == "join") {
    fs::path out;
    for (const auto& part : args.strings("paths")) out /= part;
    // "a" and "../b" give "b"; no parts, or only empty ones, give ".".
    return text(out.empty() ? fs::path(".") : out.lexically_normal());
  }
  const fs::path path = args.string("path");
  if (op == "normalize") return text(path.empty() ? fs::path(".") : path.lexically_normal());
  if (op == "is_absolute") return PluginResult::success(path.is_absolute());
  if (op == "dirname") {
    const fs::path parent = path.lexically_normal().parent_path();
    // A bare name such as "a" has an empty parent, and "/" is its own parent; both are failures.
    if (parent.empty() || parent == path)
      return PluginResult::failure("Couldn't get the parent directory");
    return text(parent);
  }
  if (op == "extname") {
    const std::string ext = path.extension().string();
    // "a.tar.gz" gives "gz". "a." yields just the dot and ".profile" yields nothing, so both fail.
    if (ext.size() < 2) return PluginResult::failure("Couldn't get the extension of the file");
    return PluginResult::success(ext.substr(1));
  }
  if (op == "basename") {
    std::string name = path.lexically_normal().filename().string();
    // "/a/b/" normalizes to a path with an empty filename, so the name is taken from its parent
    // path, giving "b". For "/" this is empty too.
    if (name.empty()) name = path.parent_path().filename().string();
    if (name.empty()) return PluginResult::failure("Couldn't get the basename");
    // Removing ".txt" turns "a.txt" into "a", but a file named exactly ".txt" keeps its name, so
    // the result is not emptied.
    if (auto ext = args.optional_string("ext");
        ext && name.size() > ext->size() && name.ends_with(*ext)) {
      name.resize(name.size() - ext->size());
    }
    return PluginResult::success(name);
  }
  return PluginResult::failure("plugin:path|" + op + " not found");
}

}  // namespace zephion
