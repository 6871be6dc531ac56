#include "common/json/write_value.h"

#include <type_traits>

namespace tarnwick::json {

void write_value(Writer& out, const Value& value, std::string_view source) {
  std::visit(
      [&](const auto& data) {
        using T = std::decay_t<decltype(data)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
          out.null();
        } else if constexpr (std::is_same_v<T, bool>) {
          out.boolean(data);
        } else if constexpr (std::is_same_v<T, Number>) {
          out.raw_value(source.substr(value.begin, value.end - value.begin));
        } else if constexpr (std::is_same_v<T, std::string>) {
          out.string(data);
        } else if constexpr (std::is_same_v<T, Array>) {
          out.begin_array();
          for (const Value& item : data) write_value(out, item, source);
          out.end_array();
        } else {
          out.begin_object();
          for (const Member& member : data) {
            out.key(member.key);
            write_value(out, member.value, source);
          }
          out.end_object();
        }
      },
      value.data);
}

}  // namespace tarnwick::json
