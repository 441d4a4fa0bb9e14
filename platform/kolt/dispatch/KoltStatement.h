// A statement: dynamic SQL text or a section of a static package, cursor
// options, host variables and "&Name" parameters, prepare with the described
// columns, open, fetch next or at a 0-based position, the values of the
// current row, execute, close. Holds its connection while it lives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kolt/dispatch/KoltCall.h"
#include "kolt/KoltCursor.h"
#include "kolt/Statement.h"
#include "kolt/dispatch/KoltConnection.h"
#include "kolt/dispatch/KoltDispatchSupport.h"
#include "kolt/dispatch/KoltSqlStatus.h"
#include "kolt/dispatch/KoltStatementRows.h"
#include "kolt/dispatch/KoltValueConvert.h"

namespace kolt {

class CKoltStatement : public koltdisp::CKoltDispatchObject {
public:
  explicit CKoltStatement(CKoltConnection* connection);
  ~CKoltStatement() override;

  kolt::Statement& Engine() { return *m_stmt; }
  CKoltConnection* Connection() const { return m_connection.Get(); }
  // The section number set on the statement; -1 when none.
  int SectionNumber() const { return m_section; }

  static const CDispatchTable& Table();

  // Also answers IID_IKoltRowBlockReader, with the reader of its rows, and
  // IID_IKoltCursor.
  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnGetSqlText(CDispatchCall& c) { return c.ReturnString(m_stmt->sqlText().c_str()); }
  HRESULT OnSetSqlText(CDispatchCall& c);
  HRESULT OnPackageCollection(CDispatchCall& c);
  HRESULT OnPackageName(CDispatchCall& c);
  HRESULT OnConsistencyToken(CDispatchCall& c);
  HRESULT OnSectionNumber(CDispatchCall& c);
  HRESULT OnBoolProperty8(CDispatchCall& c);
  HRESULT OnScrollable(CDispatchCall& c);
  HRESULT OnWithHold(CDispatchCall& c);
  HRESULT OnCursorName(CDispatchCall& c) { return c.ReturnString(m_stmt->cursorName().c_str()); }
  HRESULT OnLongProperty13(CDispatchCall& c) { return c.ReturnI4(LONG(m_stmt->columns().size())); }
  HRESULT OnColumns(CDispatchCall& c);
  HRESULT OnConnection(CDispatchCall& c) { return c.ReturnDispatch(m_connection.NewRef()); }
  HRESULT OnReadOnly(CDispatchCall& c);
  HRESULT OnHostVariables(CDispatchCall& c);
  HRESULT OnOpen(CDispatchCall& c);
  HRESULT OnFetch(CDispatchCall& c);
  HRESULT OnExecute(CDispatchCall& c);
  HRESULT OnParameters(CDispatchCall& c);
  HRESULT OnPrepare(CDispatchCall& c);
  HRESULT OnValue(CDispatchCall& c);
  HRESULT OnValueOther(CDispatchCall& c);
  HRESULT ReturnRowValues(CDispatchCall& c);
  HRESULT OnClose(CDispatchCall& c);
  HRESULT OnSingleRowChange(CDispatchCall& c);
  HRESULT OnReadsOnly(CDispatchCall& c);

  // The package settings become the engine's static section once a package
  // and a section are known.
  void ApplyStatic();
  bool Closed(CDispatchCall& c, HRESULT& hr);
  // The outcome of a fetch (a new reference): its error object, or its
  // status in the status object of the previous fetch when its caller has
  // released it (no allocation per row).
  IDispatch* NewFetchResult(const kolt::Status& st);

  // The cursor without dispatch calls; its references are the statement's.
  class CCursor final : public IKoltCursor {
  public:
    explicit CCursor(CKoltStatement& owner) : m_owner(owner) {}
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override { return m_owner.QueryInterface(riid, ppvObject); }
    ULONG AddRef() override { return m_owner.AddRef(); }
    ULONG Release() override { return m_owner.Release(); }
    HRESULT FetchNext(IDispatch** ppResult) override;
    HRESULT GetCellValue(LONG nColumn, VARIANT* pResult) override;
    LONG GetRowWidth() override;
    HRESULT GetRowValues(VARIANT* pValues, ULONG nValues) override;

  private:
    // The columns' forms, kept while the cursor that has them stays open;
    // false when the statement has no current row.
    bool HoldForms(const kolt::Statement& stmt);
    bool MakeForms(const kolt::Statement& stmt);
    // Converts the current row's values into sink(j) for each column j, from
    // the cursor's own views of them where it keeps any; false when there
    // is no current row.
    template <class SinkFor>
    bool ConvertRow(const kolt::Statement& stmt, SinkFor&& sinkFor);

    CKoltStatement& m_owner;
    std::vector<koltdisp::ColumnForm> m_forms;
    std::uint64_t m_formsOf = 0;  // the cursorsOpened() of m_forms
    std::vector<kolt::ValueView> m_views;
  };

  CCursor m_cursor{*this};
  koltdisp::CRef<CKoltConnection> m_connection;
  std::unique_ptr<kolt::Statement> m_stmt;
  std::string m_collection, m_package, m_token;
  int m_section = -1;
  bool m_option8 = true;
  CKoltSqlStatus* m_fetchStatus = nullptr;  // one reference of ours
  std::unique_ptr<CKoltStatementRows> m_rows;  // made when first asked for
};

}  // namespace kolt
