// Everything of the COM layer in one include.
#pragma once

#include "com/HResult.h"
#include "com/OleAuto.h"
#include "com/Unknown.h"
#include "com/ClassFactory.h"
#include "com/DispatchObject.h"
#include "com/OleException.h"
#include "com/OleDispatchException.h"
#include "com/DispatchDriver.h"
#include "com/OleDateTimeSpan.h"
#include "com/OleDateTime.h"
#include "com/OleCurrency.h"
#include "com/OleVariant.h"
