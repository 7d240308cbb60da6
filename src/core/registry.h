// The program's own commands: name matching, argument decoding and dispatch.
#pragma once

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "shell/runtime.h"

namespace vk::core {

// The shell's command handler: true when `msg.name` is a registered command
// (the call has then been answered), false when it is not.
bool invoke_handler(shell::App& app, shell::InvokeMessage& msg);

// Every registered command name, in table order.
std::span<const std::string_view> command_names();
// Whether `name` is a registered command (exact bytes).
bool is_command(std::string_view name);

// Argument decoders. Each answers the value or the full rejection text
// ("invalid args `key` for command `cmd`: reason").
namespace args {
Result<std::string> req_str(const boost::json::object& a, std::string_view key, std::string_view cmd);
Result<double> req_num(const boost::json::object& a, std::string_view key, std::string_view cmd);
Result<bool> req_bool(const boost::json::object& a, std::string_view key, std::string_view cmd);
// A byte array: a JSON array of integers 0 to 255, or the placeholder of
// bytes attached beside the JSON (taken out of `attachments`).
Result<std::vector<std::uint8_t>> req_bytes(const boost::json::object& a, std::string_view key,
                                            std::string_view cmd,
                                            shell::Attachments* attachments = nullptr);
Result<std::optional<std::string>> opt_str(const boost::json::object& a, std::string_view key,
                                           std::string_view cmd);
Result<std::optional<double>> opt_num(const boost::json::object& a, std::string_view key,
                                      std::string_view cmd);
Result<std::optional<bool>> opt_bool(const boost::json::object& a, std::string_view key,
                                     std::string_view cmd);
// How the JSON reader names a value in a type-mismatch text.
std::string describe(const boost::json::value& v);
}  // namespace args

}  // namespace vk::core
