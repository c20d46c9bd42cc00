// The texts a live catalogue gives for defaults, check constraints and tables, made into the
// plain forms the import keeps: the casts an engine prints after its literals dropped, a
// check's parentheses and array forms written as a user writes them, and the defaults and
// checks of a table read from its CREATE text.
#pragma once

#include <string>
#include <vector>

// The index of the ')' that closes the '(' at open (quoted texts and comments skipped), or
// npos when it is not closed.
size_t CatalogMatchParen(const std::string& text, size_t open);

// Drops the casts written after literals and expressions ('A'::bpchar gives 'A',
// (0)::numeric gives 0, 'x'::character varying gives 'x'); a function call keeps its
// parentheses (now() stays). Quoted texts are never touched.
std::string CatalogDropCasts(const std::string& text);

// A check constraint as the engine prints it, made plain: no CHECK word, no parentheses
// around the whole or around a comparison joined by AND or OR, no literal casts, and
// "x = ANY (ARRAY[a, b])" as "x IN (a, b)" ("<> ALL" as "NOT IN").
std::string CatalogPlainCheck(const std::string& text);

struct CatalogCheck {
  std::string name;                  // empty when the constraint has none
  std::string text;                  // the expression inside CHECK ( )
  std::vector<std::string> columns;  // the table's columns the expression names, in order
};
struct CatalogColumnDefault {
  std::string column;
  std::string value;  // as written, quotes kept
};
struct CatalogCreateTable {
  std::vector<std::string> columns;
  std::vector<CatalogColumnDefault> defaults;
  std::vector<CatalogCheck> checks;  // column checks (one column) and table checks
};

// Reads a CREATE TABLE text: its columns, their DEFAULT values, and every CHECK with the
// CONSTRAINT name before it. Parentheses are balanced, quoted texts and comments skipped.
// False when the text holds no column list.
bool CatalogSplitCreateTable(const std::string& sql, CatalogCreateTable* out);
