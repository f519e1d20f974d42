#pragma once
// The books between a database server and the portable file RARU.DLL: "导入本机数据" fills a new
// server database from a file, "备份" writes the server's books into a file, "恢复" replaces the
// server's books by a file's. Every copy is whole, in one transaction, and checked afterwards (the
// row count of every table, every journal balance against its running sum); a copy failing a
// check is rolled back and nothing changes.
#include "Progress.h"

#include <QString>

class Session;

namespace ServerBooks {
// Copies the file `raruDll` (of this version or an earlier one, which is brought up to date on a
// copy first) into `server`, a database holding the current schema and no books yet: nothing but
// the rows "初始化服务器数据库" delivers, which the file's rows replace. `progress` hears rows.
// Raises AppError naming the reason; the server is then as it was.
void importFile(const QString& raruDll, Session& server, const Progress& progress = {});

// Replaces the server's books by those of `raruDll`, after the checks a restore of the file
// makes (a sound database of this program, of this version or an earlier one, with the program's
// own schema objects only). Raises AppError naming the reason; the server is then as it was.
void restoreFile(const QString& raruDll, Session& server, const Progress& progress = {});

// Writes the server's books as of one moment into a new file at `target`, made at the current
// version; an earlier file there is replaced only once the new one is complete and checked.
void backupTo(Session& server, const QString& target, const Progress& progress = {});
}
