/*
 * Keeps the named commands and runs them on request. dispatch() looks up the name, checks the
 * arguments against the declared types and then runs the handler on the caller's thread or through
 * the executor. Unknown names, bad arguments and standard exceptions from a handler all reach the
 * caller as an error through the same reply function.
 */
#include "commands.hpp"

#include <thread>

namespace velkor {
namespace {

std::string_view typeName(ArgType type) {
    switch (type) {
        case ArgType::String:
            return "a string";
        case ArgType::Number:
            return "a number";
        case ArgType::Integer:
            return "an integer";
        case ArgType::Boolean:
            return "a boolean";
        case ArgType::Object:
            return "an object";
        case ArgType::Any:
            return "a JSON value";
    }
    return "a JSON value";
}

// Number accepts whole and fractional values, while Integer goes by how the JSON value is stored:
// 3 passes, 3.0 does not.
bool matches(ArgType type, const Json& value) {
    switch (type) {
        case ArgType::String:
            return value.is_string();
        case ArgType::Number:
            return value.is_number();
        case ArgType::Integer:
            return value.is_number_integer();
        case ArgType::Boolean:
            return value.is_boolean();
        case ArgType::Object:
            return value.is_object();
        case ArgType::Any:
            return true;
    }
    return false;
}

// The default executor: one new thread per task, which nobody joins.
void detachedThread(std::function<void()> task) { std::thread(std::move(task)).detach(); }

}  // namespace

// Reports only the first mismatch, in the order of the specs, and ignores arguments that no spec
// names. Null counts as an empty set: it passes for a command without arguments, and otherwise the
// first spec is reported missing.
std::optional<std::string> checkArguments(std::string_view command,
                                          const std::vector<ArgSpec>& specs, const Json& args) {
    if (!args.is_object() && !args.is_null()) {
        return std::string(command) + ": arguments must be an object";
    }
    for (const ArgSpec& wanted : specs) {
        const auto it = args.is_object() ? args.find(wanted.name) : args.end();
        if (!args.is_object() || it == args.end()) {
            return std::string(command) + ": missing argument \"" + wanted.name + "\"";
        }
        if (!matches(wanted.type, *it)) {
            return std::string(command) + ": argument \"" + wanted.name + "\" must be " +
                   std::string(typeName(wanted.type));
        }
    }
    return std::nullopt;
}

CommandRegistry::CommandRegistry(Executor worker)
    : m_worker(worker ? std::move(worker) : detachedThread) {}

void CommandRegistry::add(std::string name, std::vector<ArgSpec> args, RunOn runOn,
                          Handler handler) {
    // Registering a name again replaces the earlier command.
    m_commands.insert_or_assign(std::move(name),
                                Command{std::move(args), runOn, std::move(handler)});
}

void CommandRegistry::addSync(std::string name, std::vector<ArgSpec> args,
                              std::function<CommandResult(const Json&)> handler) {
    // Wraps the handler so that its return value becomes the reply, sent before dispatch()
    // returns.
    add(std::move(name), std::move(args), RunOn::Caller,
        [handler = std::move(handler)](const Json& a, const Reply& reply) { reply(handler(a)); });
}

bool CommandRegistry::has(std::string_view name) const { return m_commands.contains(name); }

void CommandRegistry::dispatch(std::string_view name, const Json& args, const Reply& reply) const {
    const auto it = m_commands.find(name);
    if (it == m_commands.end()) {
        reply(CommandError{"unknown operation: " + std::string(name)});
        return;
    }
    const Command& command = it->second;
    if (auto rejection = checkArguments(name, command.args, args)) {
        reply(CommandError{std::move(*rejection)});
        return;
    }
    // Handlers must not let exceptions escape into the event loop: turn them into rejections.
    auto run = [&command, args, reply, name = std::string(name)] {
        try {
            command.handler(args, reply);
        } catch (const std::exception& e) {
            reply(CommandError{name + ": " + e.what()});
        }
    };
    // The task owns copies of the arguments, the name and the reply, since the caller's may be
    // gone before a worker runs it. The command is held by reference, so the registry and this
    // entry must stay in place until the task ends.
    if (command.runOn == RunOn::Worker) {
        m_worker(std::move(run));
    } else {
        run();
    }
}

}  // namespace velkor
