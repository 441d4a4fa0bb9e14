// FormatMessage: the system's texts for the error codes the programs show,
// in the programs' language. Codes 26, 27 and 31 are only ever passed here
// as ShellExecute results, so they carry the shell's meaning rather than
// that of the disk errors that share their numbers.
#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win32/Win32.h"

namespace {

struct MessageText {
  DWORD code;
  const char* text;
};

const MessageText kTexts[] = {
    {0, "作業順利完成。"},
    {1, "函數不正確。"},
    {2, "系統找不到指定的檔案。"},
    {3, "系統找不到指定的路徑。"},
    {4, "系統無法開啟檔案。"},
    {5, "存取被拒。"},
    {6, "控制代碼無效。"},
    {8, "沒有足夠的記憶體可以處理這個命令。"},
    {11, "嘗試載入格式不正確的程式。"},
    {13, "資料無效。"},
    {14, "沒有足夠的記憶體可以完成這項作業。"},
    {15, "系統找不到指定的磁碟機。"},
    {17, "系統無法將檔案移到不同的磁碟機。"},
    {26, "發生共用違規。"},
    {27, "檔案名稱關聯不完整或無效。"},
    {28, "印表機的紙張用完。"},
    {29, "系統無法寫入指定的裝置。"},
    {30, "系統無法從指定的裝置讀取。"},
    {31, "沒有與指定的副檔名關聯的應用程式。"},
    {32, "由於另一個程序正在使用此檔案，所以無法存取。"},
    {80, "檔案已存在。"},
    {87, "參數錯誤。"},
    {122, "傳到系統呼叫的資料區域太小。"},
    {145, "目錄不是空的。"},
    {183, "當檔案已存在時，無法建立該檔案。"},
    {193, "不是有效的應用程式。"},
    {206, "檔案名稱或副檔名太長。"},
    {0x80004001, "尚未實作。"},
    {0x80004002, "不支援此介面。"},
    {0x80004003, "指標無效。"},
    {0x80004004, "作業已中止。"},
    {0x80004005, "未指定的錯誤。"},
    {0x8000FFFF, "嚴重損壞性錯誤。"},
    {0x80020003, "找不到成員。"},
    {0x80020005, "類型不符。"},
    {0x80020009, "發生例外狀況。"},
    {0x80030001, "無法執行要求的作業。"},
    {0x80030002, "找不到檔案。"},
    {0x80030003, "找不到路徑。"},
    {0x80030005, "存取被拒。"},
    {0x80030008, "沒有足夠的記憶體可以完成這項作業。"},
    {0x8003001D, "無法寫入檔案。"},
    {0x8003001E, "無法讀取檔案。"},
    {0x80030020, "發生共用違規。"},
    {0x80030021, "發生鎖定違規。"},
    {0x80030050, "檔案已存在。"},
    {0x80030057, "參數錯誤。"},
    {0x800300FB, "檔案不是有效的複合檔案。"},
    {0x800300FC, "名稱無效。"},
    {0x80030103, "無法儲存檔案。"},
    {0x80030109, "複合檔案已損毀。"},
    {0x800401E4, "語法無效。"},
    {0x800401F3, "類別字串無效。"},
    {0x80040154, "類別未登錄。"},
};

// Win32 codes wrapped as status codes read as the Win32 code.
const char* SystemText(DWORD code) {
  if ((code & 0xFFFF0000u) == 0x80070000u) code &= 0xFFFFu;
  for (const MessageText& m : kTexts)
    if (m.code == code) return m.text;
  return nullptr;
}

bool KnownLanguage(DWORD lang) {
  WORD primary = WORD(lang & 0x3FF);
  return lang == 0 || primary == LANG_NEUTRAL || primary == LANG_CHINESE;
}

// Expands %1..%99 (an optional "!s!" kept to strings), %n, %%, %0 and the
// escaped punctuation; each insert is a UTF-8 string.
bool Expand(const char* src, DWORD flags, void* args, std::string& out) {
  const bool ignore = flags & FORMAT_MESSAGE_IGNORE_INSERTS;
  const bool array = flags & FORMAT_MESSAGE_ARGUMENT_ARRAY;
  std::string text(src);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '%' || i + 1 >= text.size()) {
      out += c;
      continue;
    }
    char n = text[i + 1];
    if (n >= '1' && n <= '9') {
      if (ignore) {
        out += c;
        continue;
      }
      size_t j = i + 1;
      int index = 0;
      while (j < text.size() && j < i + 3 && text[j] >= '0' && text[j] <= '9') index = index * 10 + (text[j++] - '0');
      if (j < text.size() && text[j] == '!') {
        size_t close = text.find('!', j + 1);
        if (close == std::string::npos) return false;
        std::string conversion = text.substr(j + 1, close - j - 1);
        if (conversion != "s") return false;  // only string inserts are offered
        j = close + 1;
      }
      if (!args) return false;
      const char* value;
      if (array) {
        value = reinterpret_cast<const char*>(static_cast<const DWORD_PTR*>(args)[index - 1]);
      } else {
        // A va_list is walked in order: the n-th insert is the n-th argument.
        va_list copy;
        va_copy(copy, *static_cast<va_list*>(args));
        for (int k = 1; k < index; ++k) (void)va_arg(copy, const char*);
        value = va_arg(copy, const char*);
        va_end(copy);
      }
      out += value ? value : "";
      i = j - 1;
    } else if (n == '0') {
      return true;
    } else if (n == 'n') {
      out += "\r\n";
      ++i;
    } else {
      out += n;  // %%, "%.", "%!", "% "
      ++i;
    }
  }
  return true;
}

}  // namespace

HLOCAL LocalFree(HLOCAL hMem) {
  std::free(hMem);
  return nullptr;
}

DWORD FormatMessageA(DWORD dwFlags, const void* lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPSTR lpBuffer,
                     DWORD nSize, void* Arguments) {
  if (!lpBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char* source = nullptr;
  if (dwFlags & FORMAT_MESSAGE_FROM_STRING) {
    source = static_cast<const char*>(lpSource);
  } else if (dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) {
    if (!KnownLanguage(dwLanguageId)) {
      SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
      return 0;
    }
    source = SystemText(dwMessageId);
    if (!source) {
      SetLastError(ERROR_MR_MID_NOT_FOUND);
      return 0;
    }
  }
  if (!source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string text;
  if (!Expand(source, dwFlags, Arguments, text)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if ((dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) && !(dwFlags & FORMAT_MESSAGE_FROM_STRING)) text += "\r\n";
  if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // lpBuffer is the address of the caller's pointer; LocalFree releases it.
    char* mem = static_cast<char*>(std::malloc(std::max<size_t>(text.size() + 1, nSize)));
    if (!mem) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    std::memcpy(mem, text.c_str(), text.size() + 1);
    *reinterpret_cast<char**>(lpBuffer) = mem;
    return DWORD(text.size());
  }
  if (text.size() + 1 > nSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpBuffer, text.c_str(), text.size() + 1);
  return DWORD(text.size());
}
