#pragma once
// A benchmark's command line. Each option fills a variable that already holds
// its default; any other word, an option without its value or a value not
// allowed prints the usage and ends the program with status 2.
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace bench {

class Args {
public:
    // usage: the whole usage text after "usage: ", e.g. "bench_entry [--runs N]".
    explicit Args(const char* usage) : usage_(usage) {}

    Args& flag(const char* name, bool& on)
    {
        options_.push_back({QLatin1String(name), false, [&on](const QString&) { return on = true; }});
        return *this;
    }
    // A whole number; a smaller one is taken as `atLeast`.
    Args& number(const char* name, int& value, int atLeast = 1)
    {
        options_.push_back({QLatin1String(name), true, [&value, atLeast](const QString& v) {
                                value = std::max(atLeast, v.toInt());
                                return true;
                            }});
        return *this;
    }
    // allowed: the only values taken; empty for any.
    Args& text(const char* name, QString& value, const QStringList& allowed = {})
    {
        options_.push_back({QLatin1String(name), true, [&value, allowed](const QString& v) {
                                if (!allowed.isEmpty() && !allowed.contains(v))
                                    return false;
                                value = v;
                                return true;
                            }});
        return *this;
    }

    // args: the program's arguments, its own name first.
    void parse(const QStringList& args) const
    {
        for (int i = 1; i < args.size(); ++i) {
            const auto option = std::find_if(options_.begin(), options_.end(),
                                             [&](const Option& o) { return o.name == args[i]; });
            if (option == options_.end() || (option->takesValue && i + 1 >= args.size())
                || !option->take(option->takesValue ? args[++i] : QString())) {
                std::fprintf(stderr, "usage: %s\n", usage_);
                std::exit(2);
            }
        }
    }

private:
    struct Option {
        QString name;
        bool takesValue;
        std::function<bool(const QString&)> take;
    };
    const char* usage_;
    std::vector<Option> options_;
};

} // namespace bench
