/*
 * Turns the argument list into options or one error text. Arguments are read from left to right,
 * an option with a value also uses up the next argument, and the first bad one ends the parse.
 * Rules that need the whole line, such as --mode being required for a run, are checked after the
 * loop. Nothing is printed here, so the caller has to look at Error before using the options.
 */
#include "capture/pellcaller/CallerOptions.h"

#include <charconv>
#include <map>

namespace pell {

namespace {

// The whole text must be a number within the limits: for 3x, from_chars stops at the x, end falls
// short and the result is empty. Empty text, a leading plus or space and numbers too large for int
// fail too.
std::optional<int> ParseInt(const std::string& text, int lowest, int highest)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

const std::map<std::string, int> kColours = {{"bw", 0}, {"grey", 1}, {"colour", 2}};

}  // namespace

const char* CallerUsage()
{
    return "usage: pellcaller --mode 0|1|2|3 [--color bw|grey|colour] [--rotate 0-3] [--timeout S] [--attach]\n"
           "       pellcaller --enable | --close | --reload\n";
}

ParsedCallerOptions ParseCallerOptions(const std::vector<std::string>& args)
{
    ParsedCallerOptions r;
    CallerOptions& o = r.Options;
    int actions = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on, so the value is not read again as an option: --mode --attach takes --attach
        // as the mode and reports a bad value.
        auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
        if (a == "--help" || a == "-h") {
            o.What = CallerOptions::Action::Help;
            return r;
        } else if (a == "--enable" || a == "--close" || a == "--reload") {
            o.What = a == "--enable" ? CallerOptions::Action::Enable
                     : a == "--close" ? CallerOptions::Action::Close
                                      : CallerOptions::Action::Reload;
            // Counts repeats as well, so --close --close gives 2 and is refused after the loop.
            ++actions;
        } else if (a == "--attach") {
            o.Attach = true;
        } else if (a == "--mode" || a == "--rotate" || a == "--timeout" || a == "--color") {
            const std::string* v = value();
            if (!v) {
                r.Error = a + " needs a value";
                return r;
            }
            std::optional<int> n;
            if (a == "--mode")
                n = ParseInt(*v, 0, 3);
            else if (a == "--rotate")
                n = ParseInt(*v, 0, 3);
            else if (a == "--timeout")
                n = ParseInt(*v, 1, 24 * 3600);
            else if (auto c = kColours.find(*v); c != kColours.end())
                n = c->second;
            // An unknown colour name leaves n empty and ends here like a number out of range.
            if (!n) {
                r.Error = "bad value for " + a + ": " + *v;
                return r;
            }
            if (a == "--mode")
                o.Mode = *n;
            else if (a == "--rotate")
                o.RotateMode = *n;
            else if (a == "--timeout")
                o.TimeoutSeconds = *n;
            else
                o.ColorType = *n;
        } else {
            r.Error = "unknown argument: " + a;
            return r;
        }
    }
    if (actions > 1)
        r.Error = "give one of --enable, --close, --reload";
    else if (actions == 0 && o.Mode < 0)
        r.Error = "--mode is required";
    else if (actions == 1 && o.Mode >= 0)
        r.Error = "--mode cannot go with --enable, --close or --reload";
    return r;
}

}  // namespace pell
