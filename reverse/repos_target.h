// The repository context of a model connection whose target is the design repository
// (repository kind 51): the application system that the repository log-in opened for it.
// The repository bridge opens and closes it at log-in and log-out; a host that logged in
// to the repository itself gives it to the connection, and the log-in then holds.
#pragma once

struct ServerRecord;

// Gives the connection the application system (copied); 0 without a connection or name.
int ReposContextOpen(ServerRecord* connection, const char* application);
void ReposContextClose(ServerRecord* connection);
// The application system of the connection's context, or null without one.
const char* ReposContextApplication(const ServerRecord* connection);
