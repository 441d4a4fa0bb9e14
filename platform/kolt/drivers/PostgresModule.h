// The PostgreSQL driver module's one entry point. The driver (and with it
// libpq and its Kerberos, LDAP and TLS libraries) lives in the module
// kolt_postgres, opened when a server of this kind first connects, so that
// a program working only with SQLite servers never loads it. C linkage lets
// the loader find the entry by name.
#pragma once

#include "kolt/Engine.h"
#include "kolt/ServerDefinition.h"

#define KOLT_POSTGRES_MODULE "kolt_postgres.so"
#define KOLT_POSTGRES_ENTRY "kolt_postgres_connection"

// A new, unconnected driver connection for the server; the caller owns it.
extern "C" kolt::DriverConnection* kolt_postgres_connection(const kolt::ServerDefinition* server);
using KoltPostgresConnectionFn = kolt::DriverConnection* (*)(const kolt::ServerDefinition* server);
