// The sandbox: one JSON file that scripts every service stand-in (which ad units fill, load delays,
// consent answers, remote values...).
//
// Shape of the file: one object whose top-level keys are sections, one per stand-in. Each stand-in
// owns its section's layout and registers a validator for it before the file is loaded:
//
//   {
//     "ads":       { ... },   // services/ads (see services/ads/ads_sandbox.h)
//     "analytics": { ... },   // each other stand-in documents its own section
//     ...
//   }
//
// The defaults live in assets/sandbox/sandbox.json; a run may name another file (`--sandbox FILE`).
// Further files (for example assets/sandbox/services.json) can be merged over the first with
// MergeFile(): a section present in both is merged key by key (RFC 7386 merge patch), later wins.
//
// Checks at load time:
//   - text that is not JSON, or a top level that is not an object: an error with the parser's message;
//   - a registered section whose validator finds a bad value: an error naming "section.field";
//   - a top-level key that no stand-in registered, or a field a validator does not know: a warning.
// A failed load leaves the previous document in place. The program stops at start with the error.
//
// Threads: Register/Load/Merge/Reset are start-up (or between-test) calls. Section() may be called
// from any thread; the reference it returns stays valid until Reset(), even across a reload,
// because replaced documents are retired, not freed.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace services {

// The result of a load: ok, or the first error (the whole list is in `errors`). Warnings are also
// written to the log.
struct SandboxResult {
  bool ok = true;
  std::string error;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;

  explicit operator bool() const { return ok; }
};

// What a validator reports into. Paths are relative to the section: "units.abc.fill" becomes
// "ads.units.abc.fill" in the message.
class SandboxIssues {
 public:
  explicit SandboxIssues(std::string section) : section_(std::move(section)) {}

  void Error(std::string_view path, std::string_view message);
  void Warning(std::string_view path, std::string_view message);

  const std::string& SectionName() const { return section_; }
  const std::vector<std::string>& Errors() const { return errors_; }
  const std::vector<std::string>& Warnings() const { return warnings_; }

 private:
  std::string Name(std::string_view path) const;

  std::string section_;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
};

// Small checks for validators. Each takes the object that holds the field and the field's path
// within the section; a missing field is fine (the stand-in's default applies).
namespace sandbox_check {

// Warns about every key of `object` not in `known`. Errors when `object` is not an object.
bool Object(const nlohmann::json& object, std::string_view path, const std::vector<std::string>& known,
            SandboxIssues& issues);
// The field, when present, is a boolean / a number in [min, max] / an integer in [min, max] /
// a string / one of `choices`.
void Bool(const nlohmann::json& object, std::string_view path, std::string_view field, SandboxIssues& issues);
void Number(const nlohmann::json& object, std::string_view path, std::string_view field, double min,
            double max, SandboxIssues& issues);
void Integer(const nlohmann::json& object, std::string_view path, std::string_view field, int64_t min,
             int64_t max, SandboxIssues& issues);
void String(const nlohmann::json& object, std::string_view path, std::string_view field, SandboxIssues& issues);
void OneOf(const nlohmann::json& object, std::string_view path, std::string_view field,
           const std::vector<std::string>& choices, SandboxIssues& issues);
// "a.b" from "a" and "b" (just "b" when `path` is empty).
std::string Join(std::string_view path, std::string_view field);

}  // namespace sandbox_check

class Sandbox {
 public:
  using Validator = std::function<void(const nlohmann::json& section, SandboxIssues& issues)>;

  // Registers (or replaces) the validator of a top-level section. Register every section before
  // loading: keys not registered at load time are warned about.
  static void RegisterSection(std::string name, Validator validator);
  static bool IsRegistered(std::string_view name);

  // Replaces the document with the file's / the text's. `origin` names the text in messages.
  static SandboxResult LoadFile(const std::filesystem::path& path);
  static SandboxResult LoadText(std::string_view json, std::string_view origin = "sandbox");
  // What a run loads at start: `chosen` alone when given (--sandbox FILE); otherwise
  // `folder`/sandbox.json, then every other *.json in `folder` merged over it in name order (so
  // each stand-in may keep its defaults in a file of its own). The program stops on an error.
  static SandboxResult LoadStartup(const std::filesystem::path& folder, const std::filesystem::path& chosen = {});
  // Merges another document over the current one; the merged result is validated as a whole.
  static SandboxResult MergeFile(const std::filesystem::path& path);
  static SandboxResult MergeText(std::string_view json, std::string_view origin = "sandbox");

  // The section, or an empty object when the document has none (or nothing was loaded).
  static const nlohmann::json& Section(std::string_view name);
  // The whole document as it is now (an empty object before any load).
  static std::shared_ptr<const nlohmann::json> Document();
  // Where the current document came from ("" before any load).
  static std::string Origin();

  // Forgets the document and the retired ones (tests, between cases). Registrations stay, since the
  // stand-ins register once; UnregisterSection() drops one.
  static void Reset();
  static void UnregisterSection(std::string_view name);
};

}  // namespace services
