#include "core/system.h"

namespace vk::core {

// The configuration's version, as semantic-version text.
Result<std::string> get_app_version(shell::App& app) { return app.config().version; }

}  // namespace vk::core
