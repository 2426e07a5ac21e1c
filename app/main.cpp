// squish: starts a scene of the build list and runs frames until asked to quit (app/run.h).
#include <iostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run.h"
#include "engine/base/printable.h"

int main(int argc, char** argv) {
  app::InstallStopSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseOptions(args);
  if (!parsed.Ok()) {
    std::cerr << "squish: " << engine::PrintableText(parsed.error) << "\n\n" << app::UsageText("squish");
    return app::kExitUsage;
  }
  if (parsed.options.help) {
    std::cout << app::UsageText("squish");
    return app::kExitOk;
  }
  return app::Run(parsed.options);
}
