// Prints what the npm package mdb-reader reads from a Jet file, as JSON, for the tests:
//   node dump.mjs FILE [PASSWORD] [--table=NAME] [--offset=N] [--limit=N]
// {"password": ..., "tables": {NAME: {"rowCount": n, "columns": [...], "rows": [{COLUMN: VALUE}]}}}
// Values: null, booleans, numbers, strings (text, memo, currency), dates as ISO strings,
// binary as {"size": n, "sha256": hex}. mdb-reader decodes Jet 3 text as code page 1252;
// it is turned back into bytes here and decoded as code page 936 (GBK), as our files hold.
import MDBReader from "mdb-reader";
import { readFileSync } from "node:fs";
import { createHash } from "node:crypto";

const options = Object.fromEntries(
    process.argv.slice(2).filter((a) => a.startsWith("--")).map((a) => a.slice(2).split("=", 2)),
);
const [path, password] = process.argv.slice(2).filter((a) => !a.startsWith("--"));
if (!path) {
    console.error("usage: node dump.mjs FILE [PASSWORD]");
    process.exit(2);
}

const buffer = readFileSync(path);
const jet3 = buffer[0x14] === 0;

const cp1252High = new TextDecoder("windows-1252").decode(Uint8Array.from({ length: 32 }, (_, i) => 0x80 + i));
const gbk = new TextDecoder("gbk", { fatal: true });

function jet3Text(s) {
    const bytes = [];
    for (const ch of s) {
        const code = ch.codePointAt(0);
        const high = cp1252High.indexOf(ch);
        if (code < 0x80 || (code >= 0xa0 && code <= 0xff)) bytes.push(code);
        else if (high >= 0) bytes.push(0x80 + high);
        else throw new Error(`cannot map character U+${code.toString(16)} back to a byte`);
    }
    return gbk.decode(Uint8Array.from(bytes));
}

function value(v, type) {
    if (v === null || v === undefined) return null;
    if (Buffer.isBuffer(v)) return { size: v.length, sha256: createHash("sha256").update(v).digest("hex") };
    if (v instanceof Date) return v.toISOString();
    if (typeof v === "string" && jet3 && (type === "text" || type === "memo")) return jet3Text(v);
    return v;
}

try {
    const reader = new MDBReader(buffer, { password });
    const out = { password: reader.getPassword(), tables: {} };
    for (const name of reader.getTableNames()) {
        if (options.table !== undefined && options.table !== name) continue;
        const table = reader.getTable(name);
        const columns = table.getColumns();
        const rows = table.getData({
            rowOffset: options.offset === undefined ? 0 : Number(options.offset),
            rowLimit: options.limit === undefined ? Infinity : Number(options.limit),
        }).map((row) => {
            const r = {};
            for (const c of columns) r[c.name] = value(row[c.name], c.type);
            return r;
        });
        out.tables[name] = {
            rowCount: table.rowCount,
            columns: columns.map((c) => ({ name: c.name, type: c.type, size: c.size })),
            rows,
        };
    }
    process.stdout.write(JSON.stringify(out));
} catch (e) {
    console.error(`mdb-reader: ${e.message}`);
    process.exit(1);
}
