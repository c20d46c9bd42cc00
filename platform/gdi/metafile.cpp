// Metafiles: a metafile context keeps every call made on it as a record (objects and blit
// sources by value), and playing the metafile makes the same calls on another context,
// whose state is saved before and restored after. A metafile can be written as SVG.
#include <algorithm>

#include "platform/gdi/gdi_internal.h"

namespace kgdi {
namespace {

// Null for a handle that is not a metafile, so callers test one pointer. The object behind the
// handle keeps ownership.
Metafile* metafile_of(HMETAFILE h) {
  GdiObject* o = object_of(h, OBJ_METAFILE);
  return o ? o->metafile.get() : nullptr;
}

// Gives a recorded object a handle of its own. The copied status fields are reset, since the new
// handle is no stock object, is selected nowhere and awaits no deletion. Bitmaps and patterns stay
// shared through their pointers, while regions and palettes are duplicated.
HGDIOBJ add_copy(const GdiObject& o) {
  auto copy = std::make_unique<GdiObject>(o);
  copy->stock = false;
  copy->selected = 0;
  copy->doomed = false;
  return object_add(std::move(copy));
}

// The arguments are the destination x, y, width and height, then the raster operation; r.rect is
// the source rectangle within the recorded pixels.
void play_blit(HDC target, const MfRecord& r) {
  const std::vector<LONG>& a = r.args;
  DWORD rop = static_cast<DWORD>(a[4]);
  // A record without pixels had no source, so the operation needs only the brush and the
  // destination.
  if (!r.bits) {
    PatBlt(target, a[0], a[1], a[2], a[3], rop);
    return;
  }
  HDC mem = CreateCompatibleDC(target);
  auto o = std::make_unique<GdiObject>();
  o->type = OBJ_BITMAP;
  // Copies the pixels themselves, so the temporary bitmap shares nothing with the record and the
  // metafile can be played again unchanged.
  o->bitmap = std::make_shared<Bitmap>(*r.bits);
  HGDIOBJ bm = object_add(std::move(o));
  HGDIOBJ old = SelectObject(mem, bm);
  StretchBlt(target, a[0], a[1], a[2], a[3], mem, r.rect.left, r.rect.top,
             r.rect.right - r.rect.left, r.rect.bottom - r.rect.top, rop);
  // The old bitmap goes back first: an object deleted while selected is only marked and lives on
  // until its selection ends.
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
}

}  // namespace

// The context must have a metafile. The caller adds text, points or objects through the returned
// pointer, which holds only until the next mf_add, as the vector may move its records when it
// grows.
MfRecord* mf_add(Dc* dc, int op, std::vector<LONG> args) {
  dc->metafile->records.emplace_back();
  MfRecord& r = dc->metafile->records.back();
  r.op = op;
  r.args = std::move(args);
  return &r;
}

bool mf_play(HDC t, const Metafile& mf) {
  if (!dc_of(t)) return false;
  // The level is kept so that the final RestoreDC can name it, which also drops any saves the
  // records made without restoring them.
  int saved = SaveDC(t);
  std::vector<HGDIOBJ> created;
  for (const MfRecord& r : mf.records) {
    // Arguments are read by position, so each case must match the order in which the recording
    // call passed them to mf_add. A change on one side needs the same change on the other.
    const std::vector<LONG>& a = r.args;
    switch (r.op) {
      case kMfSetMapMode:
        SetMapMode(t, a[0]);
        break;
      case kMfSetWindowOrg:
        SetWindowOrgEx(t, a[0], a[1], nullptr);
        break;
      case kMfSetWindowExt:
        SetWindowExtEx(t, a[0], a[1], nullptr);
        break;
      case kMfSetViewportOrg:
        SetViewportOrgEx(t, a[0], a[1], nullptr);
        break;
      case kMfSetViewportExt:
        SetViewportExtEx(t, a[0], a[1], nullptr);
        break;
      case kMfOffsetWindowOrg:
        OffsetWindowOrgEx(t, a[0], a[1], nullptr);
        break;
      case kMfOffsetViewportOrg:
        OffsetViewportOrgEx(t, a[0], a[1], nullptr);
        break;
      case kMfScaleWindowExt:
        ScaleWindowExtEx(t, a[0], a[1], a[2], a[3], nullptr);
        break;
      case kMfScaleViewportExt:
        ScaleViewportExtEx(t, a[0], a[1], a[2], a[3], nullptr);
        break;
      case kMfSelectObject:
        // The record keeps its object and the target gets a copy, so one metafile can play on
        // several contexts. The copy stays selected after this case, so its deletion waits in
        // created until the end.
        if (r.object) {
          HGDIOBJ h = add_copy(*r.object);
          SelectObject(t, h);
          created.push_back(h);
        }
        break;
      case kMfSetROP2:
        SetROP2(t, a[0]);
        break;
      case kMfSetBkMode:
        SetBkMode(t, a[0]);
        break;
      case kMfSetBkColor:
        SetBkColor(t, static_cast<COLORREF>(a[0]));
        break;
      case kMfSetTextColor:
        SetTextColor(t, static_cast<COLORREF>(a[0]));
        break;
      case kMfSetTextAlign:
        SetTextAlign(t, static_cast<UINT>(a[0]));
        break;
      case kMfSetStretchBltMode:
        SetStretchBltMode(t, a[0]);
        break;
      case kMfSetPolyFillMode:
        SetPolyFillMode(t, a[0]);
        break;
      case kMfSetArcDirection:
        SetArcDirection(t, a[0]);
        break;
      case kMfSetBrushOrg:
        SetBrushOrgEx(t, a[0], a[1], nullptr);
        break;
      case kMfSetMapperFlags:
        SetMapperFlags(t, static_cast<DWORD>(a[0]));
        break;
      case kMfSaveDC:
        SaveDC(t);
        break;
      case kMfRestoreDC:
        RestoreDC(t, a[0]);
        break;
      case kMfMoveTo:
        MoveToEx(t, a[0], a[1], nullptr);
        break;
      case kMfLineTo:
        LineTo(t, a[0], a[1]);
        break;
      case kMfPolyline:
        Polyline(t, r.points.data(), static_cast<int>(r.points.size()));
        break;
      case kMfPolygon:
        Polygon(t, r.points.data(), static_cast<int>(r.points.size()));
        break;
      case kMfRectangle:
        Rectangle(t, a[0], a[1], a[2], a[3]);
        break;
      case kMfRoundRect:
        RoundRect(t, a[0], a[1], a[2], a[3], a[4], a[5]);
        break;
      case kMfEllipse:
        Ellipse(t, a[0], a[1], a[2], a[3]);
        break;
      case kMfArc:
        Arc(t, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        break;
      case kMfChord:
        Chord(t, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        break;
      case kMfPie:
        Pie(t, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        break;
      case kMfFillRect:
      case kMfFrameRect:
        if (r.object) {
          HGDIOBJ b = add_copy(*r.object);
          RECT rc{a[0], a[1], a[2], a[3]};
          if (r.op == kMfFillRect)
            FillRect(t, &rc, static_cast<HBRUSH>(b));
          else
            FrameRect(t, &rc, static_cast<HBRUSH>(b));
          // The brush was only passed to the call and not selected here, so it can go at once.
          DeleteObject(b);
        }
        break;
      case kMfInvertRect: {
        RECT rc{a[0], a[1], a[2], a[3]};
        InvertRect(t, &rc);
        break;
      }
      case kMfDrawFocusRect: {
        RECT rc{a[0], a[1], a[2], a[3]};
        DrawFocusRect(t, &rc);
        break;
      }
      case kMfPatBlt:
        PatBlt(t, a[0], a[1], a[2], a[3], static_cast<DWORD>(a[4]));
        break;
      case kMfBlit:
        play_blit(t, r);
        break;
      case kMfSetPixel:
        SetPixel(t, a[0], a[1], static_cast<COLORREF>(a[2]));
        break;
      case kMfExtTextOut: {
        RECT rc{0, 0, 0, 0};
        // a[3] tells whether the call had a rectangle; only then are a[4] to a[7] read and a
        // rectangle passed on.
        if (a[3]) rc = RECT{a[4], a[5], a[6], a[7]};
        ExtTextOut(t, a[0], a[1], static_cast<UINT>(a[2]), a[3] ? &rc : nullptr, r.text.data(),
                   static_cast<UINT>(r.text.size()), r.ints.empty() ? nullptr : r.ints.data());
        break;
      }
      case kMfTextOut:
        TextOut(t, a[0], a[1], r.text.data(), static_cast<int>(r.text.size()));
        break;
      case kMfDrawText: {
        // A local copy, because DrawText may write the measured size back into its rectangle and
        // the record must stay as it is.
        RECT rc{a[0], a[1], a[2], a[3]};
        DrawText(t, r.text.data(), static_cast<int>(r.text.size()), &rc, static_cast<UINT>(a[4]));
        break;
      }
      case kMfTabbedTextOut:
        // Without recorded tab stops the count is 0 and the pointer null, which selects the
        // default stops; a[2] is the origin they are measured from.
        TabbedTextOut(t, a[0], a[1], r.text.data(), static_cast<int>(r.text.size()),
                      static_cast<int>(r.ints.size()), r.ints.empty() ? nullptr : r.ints.data(),
                      a[2]);
        break;
      case kMfIntersectClip:
        IntersectClipRect(t, a[0], a[1], a[2], a[3]);
        break;
      case kMfExcludeClip:
        ExcludeClipRect(t, a[0], a[1], a[2], a[3]);
        break;
      case kMfSelectClip: {
        // a[1] tells whether a region was given. A null region is passed on as such, since with
        // RGN_COPY it removes the clip region.
        HGDIOBJ rgn = a[1] && r.object ? add_copy(*r.object) : nullptr;
        ExtSelectClipRgn(t, static_cast<HRGN>(rgn), a[0]);
        // ExtSelectClipRgn works with a copy of the region, so this handle is no longer needed.
        if (rgn) DeleteObject(rgn);
        break;
      }
      // An op without a case is skipped and playing goes on.
      default:
        break;
    }
  }
  // Must precede the deletions: restoring puts the target's own objects back, so the copies in
  // created are no longer selected when they are deleted.
  RestoreDC(t, saved);
  for (HGDIOBJ h : created) DeleteObject(h);
  return true;
}

namespace {

// Finds the bounds by playing the metafile on a temporary context that records calls and draws no
// pixels, then asking that context what area they covered.
bool metafile_bounds(const Metafile& mf, RECT* out) {
  HDC probe = kvoCreateRecordingDC(32767, 32767, 96);
  if (!probe) return false;
  // Measure text with the fonts of the cairo backends, which the SVG form draws with.
  dc_of(probe)->fixed_metrics = false;
  mf_play(probe, mf);
  BOOL ok = kvoGdiRecordBounds(probe, out);
  DeleteDC(probe);
  return ok != 0;
}

// Plays the metafile twice: once to learn its bounds, then on an SVG context of that size.
bool write_svg(const Metafile& mf, const std::string& path) {
  RECT b{0, 0, 1, 1};
  // Without bounds the picture becomes 1 x 1; b is set again in case the failed call changed it.
  if (!metafile_bounds(mf, &b)) b = RECT{0, 0, 1, 1};
  HDC svg = kvoCreateSvgDC(path.c_str(), std::max<LONG>(1, b.right - b.left),
                           std::max<LONG>(1, b.bottom - b.top), 96);
  if (!svg) return false;
  // Moves the top left corner of the bounds to 0, 0. Bounds of 10, 20 to 110, 70 give a 100 x 50
  // picture, and with MM_TEXT and no origins set by the records, the point 10, 20 lands in its
  // corner.
  SetViewportOrgEx(svg, -b.left, -b.top, nullptr);
  mf_play(svg, mf);
  // Finished explicitly before the context goes, so that the result can be returned to the caller.
  BOOL ok = kvoFinishDC(svg);
  DeleteDC(svg);
  return ok != 0;
}

}  // namespace
}  // namespace kgdi

using namespace kgdi;

HDC CreateMetaFile(LPCSTR file) {
  auto dc = std::make_unique<Dc>();
  dc->kind = DcKind::kMetafile;
  // Screen capabilities supply the dpi from which the metric mapping modes compute their extents
  // while recording.
  dc->caps = screen_caps();
  dc->metafile = std::make_unique<Metafile>();
  // A null name leaves the metafile in memory only; a name is kept until CloseMetaFile writes the
  // picture.
  if (file) dc->metafile->file = file;
  // dc_add takes ownership, so the plain pointer is taken first for dc_init_objects.
  Dc* raw = dc.get();
  HDC h = dc_add(std::move(dc));
  dc_init_objects(raw);
  return h;
}

HMETAFILE CloseMetaFile(HDC h) {
  Dc* dc = dc_of(h);
  if (!dc || !dc->metafile) return nullptr;
  auto o = std::make_unique<GdiObject>();
  o->type = OBJ_METAFILE;
  // Moved out of the context before dc_destroy, which would otherwise free the records with it.
  // Shared ownership lets PlayMetaFile hold on to them as well.
  o->metafile = std::shared_ptr<Metafile>(std::move(dc->metafile));
  std::shared_ptr<Metafile> mf = o->metafile;
  dc_destroy(h);
  // When the picture can't be written there is no handle: o frees the metafile on return, and the
  // context is already gone.
  if (!mf->file.empty() && !write_svg(*mf, mf->file)) return nullptr;
  return static_cast<HMETAFILE>(object_add(std::move(o)));
}

BOOL PlayMetaFile(HDC dc, HMETAFILE metafile) {
  Metafile* mf = metafile_of(metafile);
  if (!mf) return FALSE;
  // Playing may create objects; keep the metafile alive even if the handle goes.
  std::shared_ptr<Metafile> keep = object_of(metafile)->metafile;
  // FALSE here means that the target is not a context.
  return mf_play(dc, *keep) ? TRUE : FALSE;
}

BOOL DeleteMetaFile(HMETAFILE metafile) {
  // The type is checked first, so a pen or brush passed by mistake is not deleted.
  if (!metafile_of(metafile)) return FALSE;
  return DeleteObject(metafile);
}

// Works whether or not the metafile was created with a file name, and leaves that name alone. A
// null or empty path fails.
BOOL kvoWriteMetaFileSvg(HMETAFILE metafile, LPCSTR path) {
  Metafile* mf = metafile_of(metafile);
  if (!mf || !path || !*path) return FALSE;
  return write_svg(*mf, path) ? TRUE : FALSE;
}

// Plays the whole metafile on each call, as no bounds are stored. The result is the rectangle by
// which write_svg sizes its picture.
BOOL kvoMetaFileBounds(HMETAFILE metafile, RECT* bounds) {
  Metafile* mf = metafile_of(metafile);
  if (!mf || !bounds) return FALSE;
  return metafile_bounds(*mf, bounds) ? TRUE : FALSE;
}

int kvoMetaFileRecordCount(HMETAFILE metafile) {
  Metafile* mf = metafile_of(metafile);
  // -1 marks a bad handle, because 0 is the true count of an empty metafile.
  return mf ? static_cast<int>(mf->records.size()) : -1;
}
