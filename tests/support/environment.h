// A test's own change to an environment variable, the same on every system.
#pragma once

// Sets `name` to `value`, or removes it when `value` is null.
void SetOrRemoveEnvironment(const char* name, const char* value);
