#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velkor {

using Json = nlohmann::json;

// What a command answers: a JSON result (null when there is none) or an error text.
struct CommandError final {
    std::string message;
};
using CommandResult = std::variant<Json, CommandError>;
using Reply = std::function<void(CommandResult)>;

enum class ArgType { String, Number, Integer, Boolean, Object, Any };

struct ArgSpec final {
    std::string name;
    ArgType type;
};

// Where a command's handler runs: on the caller's thread, or as a task on a worker thread.
enum class RunOn { Caller, Worker };

using Handler = std::function<void(const Json& args, Reply reply)>;
// Runs a task on a worker thread.
using Executor = std::function<void(std::function<void()>)>;

// The named operations the page may call. Arguments are checked against each command's declared
// argument types before its handler runs; a rejection names the argument and the command.
class CommandRegistry final {
  public:
    explicit CommandRegistry(Executor worker = {});

    void add(std::string name, std::vector<ArgSpec> args, RunOn runOn, Handler handler);
    // Convenience for handlers that answer at once.
    void addSync(std::string name, std::vector<ArgSpec> args,
                 std::function<CommandResult(const Json&)> handler);

    // `reply` is called exactly once, on the caller's thread for Caller commands and rejections,
    // on a worker thread for Worker commands.
    void dispatch(std::string_view name, const Json& args, const Reply& reply) const;

    [[nodiscard]] bool has(std::string_view name) const;

  private:
    struct Command final {
        std::vector<ArgSpec> args;
        RunOn runOn;
        Handler handler;
    };
    std::map<std::string, Command, std::less<>> m_commands;
    Executor m_worker;
};

// The check of one argument set, or the rejection text.
std::optional<std::string> checkArguments(std::string_view command,
                                          const std::vector<ArgSpec>& specs, const Json& args);

}  // namespace velkor
