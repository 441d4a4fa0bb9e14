// CCreateContext: what a frame needs to make its view when it is created
// for a document (the view's class, the document, the template, the frame).
#pragma once

#include "afx/Object.h"

class CDocument;
class CDocTemplate;
class CView;
class CFrameWnd;

struct CREATECONTEXT_ {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};
typedef CREATECONTEXT_ CCreateContext;
