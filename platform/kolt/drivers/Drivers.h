// Makes the driver connection for a server definition. Private to the
// component: the layer above only sees the DriverConnection interface.
#pragma once

#include <memory>

#include "kolt/Engine.h"
#include "kolt/ServerDefinition.h"

namespace kolt::drivers {

std::unique_ptr<DriverConnection> makeSqliteConnection(const ServerDefinition& server);
std::unique_ptr<DriverConnection> makePostgresConnection(const ServerDefinition& server);

inline std::unique_ptr<DriverConnection> makeConnection(const ServerDefinition& server) {
  return server.driver == DriverKind::Postgres ? makePostgresConnection(server) : makeSqliteConnection(server);
}

}  // namespace kolt::drivers
