/*
 * Holds one process-wide JSON document, split into sections that other code checks and reads.
 * Loading parses the text and passes it to Install, which runs each section's registered validator
 * and swaps the document in only if there are no errors; merging patches a copy of the current
 * document and takes the same path. Validators need registering before the load, since a section
 * without one gets just a warning. One mutex guards the state, and an installed document is never
 * changed, so readers can go on using an older one until Reset.
 */
#include "services/sandbox/sandbox.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

#include "engine/base/log.h"
#include "engine/io/json_reader.h"
#include "engine/storage/text_file.h"

namespace services {
namespace {

using nlohmann::json;

struct State {
  std::mutex mutex;
  std::map<std::string, Sandbox::Validator, std::less<>> validators;
  // Starts as an empty object, so lookups and merges have a document to work on before any load.
  std::shared_ptr<const json> document = std::make_shared<const json>(json::object());
  // Documents replaced by a later load; kept so that references from Section() stay valid.
  std::vector<std::shared_ptr<const json>> retired;
  std::string origin;
};

State& Get() {
  static State* state = new State();  // never destroyed: stand-in threads may read it at exit
  return *state;
}

// Section returns a reference, so its fallback has to outlive every caller.
const json& EmptyObject() {
  static const json* empty = new json(json::object());
  return *empty;
}

std::string Describe(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "a number";
    default: return "an unexpected value";
  }
}

SandboxResult Fail(std::string message) {
  SandboxResult result;
  result.ok = false;
  // Copied here and moved on the next line; the other way round would leave `error` without its
  // text.
  result.error = message;
  result.errors.push_back(std::move(message));
  return result;
}

// Parses and validates `candidate` (already merged when merging); installs it when it is sound.
SandboxResult Install(json candidate, std::string_view origin) {
  // Goes through every section before deciding, so one load reports all its errors at once. A
  // failure leaves the current document and origin as they were.
  State& s = Get();
  SandboxResult result;
  std::map<std::string, Sandbox::Validator, std::less<>> validators;
  {
    std::lock_guard lock(s.mutex);
    validators = s.validators;
  }
  // Validators run outside the lock: they may call Section() or log.
  for (const auto& [key, section] : candidate.items()) {
    auto found = validators.find(key);
    if (found == validators.end()) {
      result.warnings.push_back(std::string(origin) + ": unknown section \"" + key + "\" is ignored");
      continue;
    }
    if (!section.is_object()) {
      result.errors.push_back(std::string(origin) + ": " + key + " must be an object, not " + Describe(section));
      continue;
    }
    SandboxIssues issues(key);
    // An empty validator is allowed: the section counts as known and its content goes unchecked.
    if (found->second) found->second(section, issues);
    for (const auto& e : issues.Errors()) result.errors.push_back(std::string(origin) + ": " + e);
    for (const auto& w : issues.Warnings()) result.warnings.push_back(std::string(origin) + ": " + w);
  }
  for (const auto& w : result.warnings) engine::Log::Warning("[Sandbox] " + w);
  if (!result.errors.empty()) {
    result.ok = false;
    result.error = result.errors.front();
    for (const auto& e : result.errors) engine::Log::Error("[Sandbox] " + e);
    return result;
  }
  std::lock_guard lock(s.mutex);
  // Each successful load or merge adds one entry here; only Reset frees them.
  s.retired.push_back(std::move(s.document));
  s.document = std::make_shared<const json>(std::move(candidate));
  s.origin = std::string(origin);
  return result;
}

// Through the shared reader of outside JSON: every error of the library, and nesting too deep to
// merge or validate safely, comes back as a message naming the origin.
SandboxResult Parse(std::string_view text, std::string_view origin, json& out) {
  engine::ReadResult<json> parsed = engine::JsonReader::Parse(text, {.allowComments = true});
  if (!parsed) return Fail(std::string(origin) + ": " + parsed.Error());
  out = std::move(parsed).Value();
  if (!out.is_object()) return Fail(std::string(origin) + ": the top level must be an object, not " + Describe(out));
  return {};
}

}  // namespace

// --- SandboxIssues ------------------------------------------------------------------------------

std::string SandboxIssues::Name(std::string_view path) const {
  // With section "remoteConfig", the path "values.UseInter" gives "remoteConfig.values.UseInter",
  // and an empty path names the section itself.
  return path.empty() ? section_ : section_ + "." + std::string(path);
}

void SandboxIssues::Error(std::string_view path, std::string_view message) {
  errors_.push_back(Name(path) + ": " + std::string(message));
}

void SandboxIssues::Warning(std::string_view path, std::string_view message) {
  warnings_.push_back(Name(path) + ": " + std::string(message));
}

// --- checks ---------------------------------------------------------------------------------------

namespace sandbox_check {

std::string Join(std::string_view path, std::string_view field) {
  if (path.empty()) return std::string(field);
  return std::string(path) + "." + std::string(field);
}

// False means there is no object to look into, so the caller can stop. Unknown fields draw
// warnings, which do not keep the document from being installed.
bool Object(const json& object, std::string_view path, const std::vector<std::string>& known,
            SandboxIssues& issues) {
  if (!object.is_object()) {
    issues.Error(path, "must be an object, not " + Describe(object));
    return false;
  }
  for (const auto& [key, value] : object.items()) {
    (void)value;
    if (std::find(known.begin(), known.end(), key) == known.end())
      issues.Warning(Join(path, key), "unknown field is ignored");
  }
  return true;
}

void Bool(const json& object, std::string_view path, std::string_view field, SandboxIssues& issues) {
  // A field that is absent passes, here and in the checks below; a field present with null fails
  // the type test.
  auto it = object.find(field);
  if (it == object.end()) return;
  if (!it->is_boolean()) issues.Error(Join(path, field), "must be true or false, not " + Describe(*it));
}

void Number(const json& object, std::string_view path, std::string_view field, double min, double max,
            SandboxIssues& issues) {
  auto it = object.find(field);
  if (it == object.end()) return;
  if (!it->is_number()) {
    issues.Error(Join(path, field), "must be a number, not " + Describe(*it));
    return;
  }
  const double v = it->get<double>();
  // The negated form also refuses NaN, for which both comparisons are false.
  if (!(v >= min && v <= max)) {
    std::ostringstream m;
    m << "must be between " << min << " and " << max << ", not " << v;
    issues.Error(Join(path, field), m.str());
  }
}

void Integer(const json& object, std::string_view path, std::string_view field, int64_t min, int64_t max,
             SandboxIssues& issues) {
  auto it = object.find(field);
  if (it == object.end()) return;
  // Goes by how the number is written: 5 passes, while 5.0 is a floating-point value and fails.
  if (!it->is_number_integer()) {
    issues.Error(Join(path, field), "must be a whole number, not " + Describe(*it));
    return;
  }
  // A value above int64's range arrives as unsigned.
  if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
    issues.Error(Join(path, field), "is too large");
    return;
  }
  // Cannot wrap after the test above; without it 9223372036854775808 would read as the lowest
  // int64_t and be reported with the wrong value.
  const int64_t v = it->get<int64_t>();
  if (v < min || v > max) {
    std::ostringstream m;
    m << "must be between " << min << " and " << max << ", not " << v;
    issues.Error(Join(path, field), m.str());
  }
}

void String(const json& object, std::string_view path, std::string_view field, SandboxIssues& issues) {
  auto it = object.find(field);
  if (it == object.end()) return;
  if (!it->is_string()) issues.Error(Join(path, field), "must be a string, not " + Describe(*it));
}

void OneOf(const json& object, std::string_view path, std::string_view field,
           const std::vector<std::string>& choices, SandboxIssues& issues) {
  auto it = object.find(field);
  if (it == object.end()) return;
  if (it->is_string() && std::find(choices.begin(), choices.end(), it->get<std::string>()) != choices.end())
    return;
  std::string list;
  for (const auto& c : choices) list += (list.empty() ? "\"" : ", \"") + c + "\"";
  issues.Error(Join(path, field), "must be one of " + list + ", not " + it->dump());
}

}  // namespace sandbox_check

// --- Sandbox --------------------------------------------------------------------------------------

void Sandbox::RegisterSection(std::string name, Validator validator) {
  // A repeated name replaces the earlier validator. The document already loaded is not checked
  // again.
  State& s = Get();
  std::lock_guard lock(s.mutex);
  s.validators[std::move(name)] = std::move(validator);
}

bool Sandbox::IsRegistered(std::string_view name) {
  State& s = Get();
  std::lock_guard lock(s.mutex);
  return s.validators.find(name) != s.validators.end();
}

SandboxResult Sandbox::LoadFile(const std::filesystem::path& path) {
  std::string why;
  auto text = engine::ReadWholeFile(path, why);
  if (!text) return Fail(path.string() + ": cannot be read: " + why);
  return LoadText(*text, path.string());
}

SandboxResult Sandbox::LoadText(std::string_view text, std::string_view origin) {
  json parsed;
  if (auto bad = Parse(text, origin, parsed); !bad) {
    engine::Log::Error("[Sandbox] " + bad.error);
    return bad;
  }
  return Install(std::move(parsed), origin);
}

// A chosen file is used alone. Otherwise sandbox.json comes first and every other .json file
// directly in the folder is merged over it. A failing extra stops the run, and the extras merged
// before it stay installed.
SandboxResult Sandbox::LoadStartup(const std::filesystem::path& folder, const std::filesystem::path& chosen) {
  if (!chosen.empty()) return LoadFile(chosen);
  SandboxResult result = LoadFile(folder / "sandbox.json");
  if (!result) return result;
  std::vector<std::filesystem::path> extras;
  std::error_code ec;
  // With the error-code overload, a folder that cannot be opened yields no entries instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const auto& p = entry.path();
    if (entry.is_regular_file() && p.extension() == ".json" && p.filename() != "sandbox.json") extras.push_back(p);
  }
  // Directory order is unspecified and later merges win, so sorting fixes the result: if a.json
  // and b.json set the same field, b.json's value stays.
  std::sort(extras.begin(), extras.end());
  for (const auto& p : extras) {
    SandboxResult more = MergeFile(p);
    result.warnings.insert(result.warnings.end(), more.warnings.begin(), more.warnings.end());
    if (!more) {
      more.warnings = result.warnings;
      return more;
    }
  }
  return result;
}

SandboxResult Sandbox::MergeFile(const std::filesystem::path& path) {
  std::string why;
  auto text = engine::ReadWholeFile(path, why);
  if (!text) return Fail(path.string() + ": cannot be read: " + why);
  return MergeText(*text, path.string());
}

SandboxResult Sandbox::MergeText(std::string_view text, std::string_view origin) {
  json patch;
  if (auto bad = Parse(text, origin, patch); !bad) {
    engine::Log::Error("[Sandbox] " + bad.error);
    return bad;
  }
  // A copy, since installed documents are const and shared, and a failed merge must not alter the
  // current one.
  json merged = *Document();
  // A JSON merge patch: objects merge field by field, null removes a field, anything else
  // replaces. Patching {"remoteConfig": {"fetchDelay": 0.5, "fetchOutcome": "error"}} with
  // {"remoteConfig": {"fetchDelay": 2}} changes the delay and keeps the outcome.
  merged.merge_patch(patch);
  std::string name = Origin();
  // Messages then list every source, as in "a.json + b.json: ...", because the merged document is
  // checked as a whole.
  name = name.empty() ? std::string(origin) : name + " + " + std::string(origin);
  return Install(std::move(merged), name);
}

const json& Sandbox::Section(std::string_view name) {
  State& s = Get();
  std::lock_guard lock(s.mutex);
  auto it = s.document->find(name);
  // A missing section and one that is not an object look the same to the reader: an empty object.
  if (it == s.document->end() || !it->is_object()) return EmptyObject();
  return *it;
}

std::shared_ptr<const json> Sandbox::Document() {
  State& s = Get();
  std::lock_guard lock(s.mutex);
  return s.document;
}

std::string Sandbox::Origin() {
  State& s = Get();
  std::lock_guard lock(s.mutex);
  return s.origin;
}

void Sandbox::UnregisterSection(std::string_view name) {
  State& s = Get();
  std::lock_guard lock(s.mutex);
  if (auto it = s.validators.find(name); it != s.validators.end()) s.validators.erase(it);
}

// Registered validators stay. References that Section() gave into a document are invalid after
// this, while a pointer from Document() keeps its document alive.
void Sandbox::Reset() {
  State& s = Get();
  std::lock_guard lock(s.mutex);
  s.retired.clear();
  s.document = std::make_shared<const json>(json::object());
  s.origin.clear();
}

}  // namespace services
