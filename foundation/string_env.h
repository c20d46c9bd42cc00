// What the string library reads from the parts built on it: the current diagram's target
// DBMS and its name lengths, and the schema generator's three text switches. The owners
// install their answers once when the library loads; until they do, the answers are
// those of an empty model: no target DBMS, CR LF line ends, no terminator, seven-blank
// indentation, no name length limit.
#pragma once

struct KvoStringEnv {
  int (*target_dbms)(void);                     // KelvoGetDBMS of the current diagram window
  int (*dbms_type_length)(int dbms, int kind);  // maximum name length of a kind; 0: none
  int (*lf_only)(void);                         // nonzero: line breaks are LF alone
  int (*statement_terminator)(void);            // nonzero: terminator after breaks (172, 173)
  int (*generation_option)(void);               // off with DBMS 188: two-blank indentation
};

// Installs the providers; a null member keeps the empty-model answer.
void kvostr_set_env(const KvoStringEnv& env);
const KvoStringEnv& kvostr_env(void);

int kvostr_env_target_dbms(void);
int kvostr_env_dbms_type_length(int dbms, int kind);
int kvostr_env_lf_only(void);
int kvostr_env_statement_terminator(void);
int kvostr_env_generation_option(void);
