// Writes the sheet that workbook_bench dumped (cells, merges, styles, widths,
// page setup) with exceljs: the baseline the C++ writer is measured against.
//   node write_same.js CELLS.json OUT.xlsx RUNS
const fs = require('fs');
const ExcelJS = require('exceljs');

const [cells, out, runsText] = process.argv.slice(2);
const data = JSON.parse(fs.readFileSync(cells, 'utf8'));
const runs = Number(runsText || 5);

function styleOf(s) {
  const st = {};
  const font = {};
  if (s.font) font.name = s.font;
  if (s.size) font.size = s.size;
  if (s.bold) font.bold = true;
  if (Object.keys(font).length) st.font = font;
  const al = {};
  if (s.h) al.horizontal = 'center';
  if (s.v) al.vertical = 'middle';
  if (s.wrap) al.wrapText = true;
  if (s.up) al.textRotation = 90;
  if (Object.keys(al).length) st.alignment = al;
  if (s.hasFill) st.fill = { type: 'pattern', pattern: 'solid', fgColor: { argb: 'FF' + s.fill.padStart(6, '0').toUpperCase() } };
  if (s.borders) {
    const thin = { style: 'thin' };
    st.border = {};
    if (s.borders & 1) st.border.left = thin;
    if (s.borders & 2) st.border.right = thin;
    if (s.borders & 4) st.border.top = thin;
    if (s.borders & 8) st.border.bottom = thin;
  }
  return st;
}

async function once() {
  const wb = new ExcelJS.Workbook();
  const styles = data.styles.map(styleOf);
  for (const sh of data.sheets) {
    const ws = wb.addWorksheet(sh.name);
    for (const [c, w] of Object.entries(sh.widths)) ws.getColumn(Number(c)).width = w;
    for (const [r, h] of Object.entries(sh.heights)) ws.getRow(Number(r)).height = h;
    for (const [r, c, st, v] of sh.cells) {
      const cell = ws.getCell(r, c);
      if (v !== null) cell.value = v;
      if (st) cell.style = styles[st];
    }
    for (const [r1, c1, r2, c2] of sh.merges) ws.mergeCells(r1, c1, r2, c2);
    const [top, bottom, left, right] = sh.margins.map((m) => (m < 0 ? undefined : m / 72));
    ws.pageSetup.margins = { top: top ?? 0.75, bottom: bottom ?? 0.75, left: left ?? 0.7, right: right ?? 0.7, header: 0.3, footer: 0.3 };
    if (sh.landscape) ws.pageSetup.orientation = 'landscape';
    if (sh.fitWide) Object.assign(ws.pageSetup, { fitToPage: true, fitToWidth: sh.fitWide, fitToHeight: 0 });
  }
  await wb.xlsx.writeFile(out);
}

(async () => {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const t = process.hrtime.bigint();
    await once();
    times.push(Number(process.hrtime.bigint() - t) / 1e9);
  }
  times.sort((a, b) => a - b);
  const peakKb = process.resourceUsage().maxRSS;
  console.log(JSON.stringify({ total_s: times[Math.floor(times.length / 2)], peak_kb: peakKb, file_bytes: fs.statSync(out).size }));
})();
