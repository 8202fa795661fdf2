// ScopedEnv: sets an environment variable for one test and puts the old value back (or unsets it)
// when it goes out of scope. Tests only; not thread-safe, as the environment is not.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace stardrift::testing {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace stardrift::testing
