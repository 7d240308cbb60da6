// Records the events the application sends to pages (add it with
// `app.add_page_sink(&log)`).
#pragma once

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "shell/app.h"

namespace vk::test {

struct SentEvent {
  std::string target, name;
  boost::json::value payload;
};

class EventLog : public shell::PageSink {
 public:
  void send_event(std::string_view target, std::string_view name, const boost::json::value& payload) override {
    events.push_back({std::string(target), std::string(name), payload});
  }
  std::vector<SentEvent> named(std::string_view name) const {
    std::vector<SentEvent> out;
    for (const auto& e : events)
      if (e.name == name) out.push_back(e);
    return out;
  }
  std::vector<SentEvent> events;
};

}  // namespace vk::test
