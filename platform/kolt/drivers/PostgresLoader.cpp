// The PostgreSQL driver as the component sees it before the driver module is
// loaded: a stand-in connection that opens the module (PostgresModule.h) at
// the first connect and from then on hands every call to the driver's own
// connection. Until then it is an unconnected connection; a module that
// cannot be loaded is that connect's error.
#include <memory>
#include <string>

#include "kolt/Dialect.h"
#include "kolt/drivers/Drivers.h"
#include "kolt/drivers/PostgresModule.h"
#include "win32/ProgramModule.h"

namespace kolt::drivers {

namespace {

Status connectionNotOpen() {
  return Status::componentError(kConnectionLost, -30081, "08003", "連線沒有開啟。");
}

class PostgresOnDemand final : public DriverConnection {
 public:
  explicit PostgresOnDemand(const ServerDefinition& server) : server_(server) {}

  const DialectTraits& traits() const override { return postgresTraits(); }
  std::shared_ptr<const ReservedWords> reservedWords() const override {
    return driver_ ? driver_->reservedWords() : noWords_;
  }
  Status connect(const std::string& user, const std::string& password) override {
    if (!driver_) {
      std::string why;
      auto make = reinterpret_cast<KoltPostgresConnectionFn>(
          AfxProgramModuleEntry(KOLT_POSTGRES_MODULE, KOLT_POSTGRES_ENTRY, why));
      if (make) driver_.reset(make(&server_));
      if (driver_) driver_->setWaitHandler(waitHandler_);
      if (!driver_)
        return Status::componentError(kServerUnreachable, -30081, "08001",
                                      "伺服器 \"" + server_.name + "\"：無法載入 PostgreSQL 驅動程式。" + why);
    }
    return driver_->connect(user, password);
  }
  void disconnect() override {
    if (driver_) driver_->disconnect();
  }
  bool isConnected() const override { return driver_ && driver_->isConnected(); }
  bool inTransaction() const override { return driver_ && driver_->inTransaction(); }
  Status begin() override { return driver_ ? driver_->begin() : connectionNotOpen(); }
  Status commit() override { return driver_ ? driver_->commit() : connectionNotOpen(); }
  Status rollback() override { return driver_ ? driver_->rollback() : connectionNotOpen(); }
  Status prepare(const EngineStatement& statement, std::unique_ptr<DriverStatement>& out) override {
    return driver_ ? driver_->prepare(statement, out) : connectionNotOpen();
  }
  Status setDefaultOwner(const std::string& owner) override {
    return driver_ ? driver_->setDefaultOwner(owner) : connectionNotOpen();
  }
  Status lockTable(const std::string& table, bool exclusive) override {
    return driver_ ? driver_->lockTable(table, exclusive) : connectionNotOpen();
  }
  Status useOwner(const std::string& owner, bool create) override {
    return driver_ ? driver_->useOwner(owner, create) : connectionNotOpen();
  }
  Status run(const std::string& text) override { return driver_ ? driver_->run(text) : connectionNotOpen(); }
  void parkCursors() override {
    if (driver_) driver_->parkCursors();
  }
  void setWaitHandler(WaitHandler handler) override {
    waitHandler_ = std::move(handler);
    if (driver_) driver_->setWaitHandler(waitHandler_);
  }
  void afterCancel() override {
    if (driver_) driver_->afterCancel();
  }
  // Without a session there is no password to keep: the component sets it
  // again after every log-on.
  void setEncryptionPassword(std::string_view password) override {
    if (driver_) driver_->setEncryptionPassword(password);
  }
  bool hasEncryptionPassword() const override { return driver_ && driver_->hasEncryptionPassword(); }
  Status encryptionFunctions(std::string& schema) override {
    return driver_ ? driver_->encryptionFunctions(schema) : connectionNotOpen();
  }

 private:
  ServerDefinition server_;
  std::unique_ptr<DriverConnection> driver_;
  std::shared_ptr<const ReservedWords> noWords_ = std::make_shared<const ReservedWords>();
};

}  // namespace

std::unique_ptr<DriverConnection> makePostgresConnection(const ServerDefinition& server) {
  return std::make_unique<PostgresOnDemand>(server);
}

}  // namespace kolt::drivers
