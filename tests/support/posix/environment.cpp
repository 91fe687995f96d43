/*
 * Sets a variable, overwriting any value it had, or removes it.
 */
#include "tests/support/environment.h"

#include <cstdlib>

void SetOrRemoveEnvironment(const char* name, const char* value) {
  if (value != nullptr)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}
