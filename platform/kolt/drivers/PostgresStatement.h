// The PostgreSQL driver's prepared statement and its cursor. Describe comes
// from the prepared statement's result type OIDs and the catalog; cursors
// are server-side (DECLARE) and fetch in batches, refilling Values in place.
#pragma once

#include <libpq-fe.h>

#include <string>
#include <vector>

#include "kolt/Engine.h"
#include "kolt/Secret.h"

namespace kolt::drivers {

class PostgresConnection;

class PostgresStatement : public DriverStatement {
 public:
  PostgresStatement(PostgresConnection& connection, const EngineStatement& source);
  ~PostgresStatement() override;

  Status prepare();
  const std::vector<ColumnInfo>& columns() const override { return columns_; }
  Status execute(const std::vector<HostVariable>& vars, Value* identity) override;
  Status open(const std::vector<HostVariable>& vars, const CursorOptions& options, const std::string& cursorName,
              std::unique_ptr<DriverCursor>& out) override;

  static constexpr int kBatchRows = kFetchBatchRows;

 private:
  friend class PostgresCursor;
  struct Params {
    ~Params() {
      for (std::string& t : text) wipeText(t);  // the session's password among them
    }
    std::vector<std::string> text;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
  };
  void bind(const std::vector<HostVariable>& vars, Params& p) const;
  Status run(const std::vector<HostVariable>& vars, Value* identity);
  Status openComputed(const std::vector<HostVariable>& vars, std::unique_ptr<DriverCursor>& out);
  void describe(const PGresult* desc);

  PostgresConnection& connection_;
  EngineStatement source_;
  std::string name_;
  std::vector<ColumnInfo> columns_;
  std::vector<Oid> types_;
  std::vector<Oid> paramTypes_;  // set when the markers needed the host variables' types
  // Each marker's type as the server described it, and whether it takes
  // bytes (bytea or a domain over it): those go in binary, as they are.
  std::vector<Oid> describedParams_;
  std::vector<bool> bytesParams_;
  bool prepared_ = false;
  int session_ = 0;
};

}  // namespace kolt::drivers
