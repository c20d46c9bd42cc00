// The string library's view of the target DBMS and the generator switches.
#include "foundation/string_env.h"

namespace {

// Wiring, not state: the owners install it once when the library loads, so a library
// reset keeps it.
KvoStringEnv g_env{};

}  // namespace

void kvostr_set_env(const KvoStringEnv& env) { g_env = env; }
const KvoStringEnv& kvostr_env(void) { return g_env; }

int kvostr_env_target_dbms(void) { return g_env.target_dbms ? g_env.target_dbms() : 0; }
int kvostr_env_dbms_type_length(int dbms, int kind) {
  return g_env.dbms_type_length ? g_env.dbms_type_length(dbms, kind) : 0;
}
int kvostr_env_lf_only(void) { return g_env.lf_only ? g_env.lf_only() : 0; }
int kvostr_env_statement_terminator(void) {
  return g_env.statement_terminator ? g_env.statement_terminator() : 0;
}
int kvostr_env_generation_option(void) {
  return g_env.generation_option ? g_env.generation_option() : 0;
}
