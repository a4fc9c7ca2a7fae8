// The in-page half of the locators, shared by every engine so that a case means the same in
// each: roles (implicit and explicit), accessible names, labels and texts, and the element
// states the actions wait for. Installed at document start as `window.__resolver`; the runner
// sends a locator as a list of steps and gets elements back.
//
// It is serialised into the page: it may use nothing from outside its own body.

export function installResolver() {
  const normalise = (text) =>
    text
      .replace(/\u200b/g, "")
      .replace(/\s+/g, " ")
      .trim();

  // { text } or { regexp, flags }, with Playwright's meaning of `exact`: by default a
  // case-insensitive substring, exact the whole trimmed text.
  function matcher(pattern, exact) {
    if (pattern.regexp !== undefined) {
      const regexp = new RegExp(pattern.regexp, pattern.flags);
      return (text) => {
        regexp.lastIndex = 0;
        return regexp.test(text);
      };
    }
    const wanted = normalise(pattern.text);
    if (exact) return (text) => normalise(text) === wanted;
    const folded = wanted.toLowerCase();
    return (text) => normalise(text).toLowerCase().includes(folded);
  }

  const tag = (element) => element.localName;

  // Headers and footers are landmarks only outside sectioning content.
  const inSection = (element) => !!element.parentElement?.closest("article, aside, main, nav, section");

  const inputRoles = {
    button: "button",
    submit: "button",
    reset: "button",
    image: "button",
    file: "button",
    checkbox: "checkbox",
    radio: "radio",
    range: "slider",
    number: "spinbutton",
  };

  function implicitRole(element) {
    switch (tag(element)) {
      case "a":
      case "area":
        return element.hasAttribute("href") ? "link" : null;
      case "article":
        return "article";
      case "aside":
        return "complementary";
      case "blockquote":
        return "blockquote";
      case "button":
        return "button";
      case "code":
        return "code";
      case "datalist":
        return "listbox";
      case "dd":
        return "definition";
      case "del":
        return "deletion";
      case "details":
        return "group";
      case "dialog":
        return "dialog";
      case "dt":
        return "term";
      case "em":
        return "emphasis";
      case "fieldset":
      case "optgroup":
        return "group";
      case "figure":
        return "figure";
      case "footer":
        return inSection(element) ? null : "contentinfo";
      case "form":
        return "form";
      case "h1":
      case "h2":
      case "h3":
      case "h4":
      case "h5":
      case "h6":
        return "heading";
      case "header":
        return inSection(element) ? null : "banner";
      case "hr":
        return "separator";
      case "html":
        return "document";
      case "img":
        return element.getAttribute("alt") === "" ? "presentation" : "img";
      case "input": {
        const type = (element.getAttribute("type") ?? "text").toLowerCase();
        if (type === "hidden") return null;
        if (type === "search") return element.hasAttribute("list") ? "combobox" : "searchbox";
        if (inputRoles[type]) return inputRoles[type];
        return element.hasAttribute("list") ? "combobox" : "textbox";
      }
      case "ins":
        return "insertion";
      case "li":
        return "listitem";
      case "main":
        return "main";
      case "math":
        return "math";
      case "menu":
      case "ol":
      case "ul":
        return "list";
      case "meter":
        return "meter";
      case "nav":
        return "navigation";
      case "option":
        return "option";
      case "output":
        return "status";
      case "p":
        return "paragraph";
      case "progress":
        return "progressbar";
      case "search":
        return "search";
      case "section":
        // A section is a region only when named, and never by its content.
        return ["aria-label", "aria-labelledby", "title"].some((name) => normalise(element.getAttribute(name) ?? ""))
          ? "region"
          : null;
      case "select":
        return element.multiple || element.size > 1 ? "listbox" : "combobox";
      case "strong":
        return "strong";
      case "sub":
        return "subscript";
      case "sup":
        return "superscript";
      case "table":
        return "table";
      case "tbody":
      case "tfoot":
      case "thead":
        return "rowgroup";
      case "td":
        return element.closest("table")?.getAttribute("role") === "grid" ? "gridcell" : "cell";
      case "textarea":
        return "textbox";
      case "th":
        return element.getAttribute("scope") === "row" ? "rowheader" : "columnheader";
      case "time":
        return "time";
      case "tr":
        return "row";
      default:
        return null;
    }
  }

  function roleOf(element) {
    const explicit = (element.getAttribute("role") ?? "").trim().split(/\s+/)[0];
    return explicit || implicitRole(element);
  }

  // Roles whose name comes from their content when nothing names them otherwise.
  const namedByContent = new Set([
    "button",
    "cell",
    "checkbox",
    "columnheader",
    "gridcell",
    "heading",
    "link",
    "menuitem",
    "menuitemcheckbox",
    "menuitemradio",
    "option",
    "radio",
    "row",
    "rowheader",
    "switch",
    "tab",
    "tooltip",
    "treeitem",
  ]);

  const rendered = (element) => {
    const style = getComputedStyle(element);
    return style.display !== "none" && style.visibility !== "hidden" && style.visibility !== "collapse";
  };

  function hiddenForAria(element) {
    if (!element.isConnected) return true;
    for (let at = element; at; at = at.parentElement) {
      if (at.getAttribute("aria-hidden") === "true" || at.hidden || at.inert) return true;
      if (getComputedStyle(at).display === "none") return true;
    }
    const visibility = getComputedStyle(element).visibility;
    return visibility === "hidden" || visibility === "collapse";
  }

  const inline = (element) => getComputedStyle(element).display.startsWith("inline");

  // The text alternative of the element's content, as the accessible-name rules read it.
  function contentText(element, visited) {
    let text = "";
    for (const child of element.childNodes) {
      if (child.nodeType === Node.TEXT_NODE) {
        text += child.data;
      } else if (child.nodeType === Node.ELEMENT_NODE && rendered(child)) {
        const part = nameOf(child, visited, true);
        text += inline(child) && tag(child) !== "br" ? part : ` ${part} `;
      }
    }
    return text;
  }

  function controlValue(element) {
    if (tag(element) === "select") return [...element.selectedOptions].map((o) => o.textContent).join(" ");
    if (tag(element) === "input" || tag(element) === "textarea") return element.value;
    return null;
  }

  function nameOf(element, visited, fromContent) {
    if (visited.has(element)) return "";
    visited.add(element);
    const ids = (element.getAttribute("aria-labelledby") ?? "").split(/\s+/).filter(Boolean);
    if (!fromContent && ids.length > 0) {
      const parts = ids.map((id) => document.getElementById(id)).filter(Boolean);
      const text = parts.map((part) => normalise(nameOf(part, visited, true))).join(" ");
      if (normalise(text)) return text;
    }
    const label = element.getAttribute("aria-label") ?? "";
    if (normalise(label)) return label;
    // A control inside another's name counts with its value.
    if (
      fromContent &&
      ["textbox", "combobox", "listbox", "searchbox", "spinbutton", "slider"].includes(roleOf(element))
    ) {
      const value = controlValue(element);
      if (value !== null) return value;
    }
    const name = tag(element);
    if (name === "input") {
      const type = (element.getAttribute("type") ?? "text").toLowerCase();
      if (["button", "submit", "reset"].includes(type)) {
        return element.value || (type === "submit" ? "Submit" : type === "reset" ? "Reset" : "");
      }
      if (type === "image" && element.alt) return element.alt;
    }
    if (element.labels && element.labels.length > 0 && !fromContent) {
      const text = [...element.labels].map((l) => normalise(nameOf(l, visited, true))).join(" ");
      if (normalise(text)) return text;
    }
    if ((name === "img" || name === "area") && element.getAttribute("alt")) return element.getAttribute("alt");
    if (name === "fieldset") {
      const legend = [...element.children].find((child) => tag(child) === "legend");
      if (legend) return contentText(legend, visited);
    }
    if (name === "table" && element.caption) return contentText(element.caption, visited);
    if (name === "figure") {
      const caption = [...element.children].find((child) => tag(child) === "figcaption");
      if (caption) return contentText(caption, visited);
    }
    if (fromContent || namedByContent.has(roleOf(element))) {
      const text = contentText(element, visited);
      if (normalise(text)) return text;
    }
    const title = element.getAttribute("title") ?? "";
    if (normalise(title)) return title;
    if (!fromContent && (name === "input" || name === "textarea")) return element.getAttribute("placeholder") ?? "";
    return "";
  }

  function accessibleName(element) {
    return normalise(nameOf(element, new Set(), false));
  }

  function levelOf(element) {
    const explicit = Number(element.getAttribute("aria-level"));
    if (Number.isInteger(explicit) && explicit > 0) return explicit;
    const heading = /^h([1-6])$/.exec(tag(element));
    return heading ? Number(heading[1]) : null;
  }

  // The text a person reads in the element, as Playwright's text engine takes it.
  function elementText(element) {
    if (["script", "style", "noscript", "template"].includes(tag(element))) return "";
    if (tag(element) === "input" && ["button", "submit", "reset"].includes(element.type)) return element.value;
    let text = "";
    for (const child of element.childNodes) {
      if (child.nodeType === Node.TEXT_NODE) text += child.data;
      else if (child.nodeType === Node.ELEMENT_NODE) text += elementText(child);
    }
    return text;
  }

  const skipForText = (element) =>
    ["script", "style", "noscript", "template", "head", "title", "meta", "link"].includes(tag(element));

  // Every element under `root` (not `root` itself), in document order.
  const descendants = (root) => [...root.querySelectorAll("*")];

  const steps = {
    css: (root, step) => [...root.querySelectorAll(step.selector)],

    role(root, step) {
      const name = step.name ? matcher(step.name, step.exact) : null;
      return descendants(root).filter(
        (element) =>
          roleOf(element) === step.role &&
          (step.level === undefined || levelOf(element) === step.level) &&
          !hiddenForAria(element) &&
          (!name || name(accessibleName(element))),
      );
    },

    // The innermost elements whose text matches: a parent matches only through text of its own.
    text(root, step) {
      const matches = matcher(step.text, step.exact);
      return descendants(root).filter((element) => {
        if (skipForText(element) || !matches(elementText(element))) return false;
        return ![...element.children].some((child) => !skipForText(child) && matches(elementText(child)));
      });
    },

    // Controls named by a label element, aria-labelledby or aria-label.
    label(root, step) {
      const matches = matcher(step.text, step.exact);
      return descendants(root).filter((element) => {
        const texts = [];
        const label = element.getAttribute("aria-label");
        if (label) texts.push(label);
        for (const id of (element.getAttribute("aria-labelledby") ?? "").split(/\s+/).filter(Boolean)) {
          const by = document.getElementById(id);
          if (by) texts.push(elementText(by));
        }
        for (const by of element.labels ?? []) texts.push(elementText(by));
        return texts.some((text) => matches(text));
      });
    },
  };

  function query(chain) {
    let found = [document];
    for (const step of chain) {
      if (step.kind === "nth") {
        const index = step.index < 0 ? found.length + step.index : step.index;
        found = index >= 0 && index < found.length ? [found[index]] : [];
        continue;
      }
      const next = new Set();
      for (const root of found) for (const element of steps[step.kind](root, step)) next.add(element);
      found = [...next];
    }
    return found;
  }

  function visible(element) {
    if (!element.isConnected) return false;
    const style = getComputedStyle(element);
    if (style.visibility !== "visible") return false;
    if (style.display === "contents") return [...element.children].some(visible);
    const box = element.getBoundingClientRect();
    return box.width > 0 && box.height > 0;
  }

  const enabled = (element) => !element.matches(":disabled") && !element.closest('[aria-disabled="true"]');

  const editable = (element) =>
    element.isContentEditable ||
    ((tag(element) === "textarea" || (tag(element) === "input" && roleOf(element) !== "button")) && !element.readOnly);

  // Where a click lands: the centre of the element once it is scrolled into view, and whether
  // the element (or something inside it) is what is hit there.
  function clickPoint(element) {
    element.scrollIntoView({ block: "nearest", inline: "nearest" });
    const box = element.getBoundingClientRect();
    const x = Math.floor(box.left + box.width / 2);
    const y = Math.floor(box.top + box.height / 2);
    const hit = document.elementFromPoint(x, y);
    if (hit && (hit === element || element.contains(hit))) return { x, y };
    const described = hit ? `<${tag(hit)}${hit.className ? ` class="${hit.className}"` : ""}>` : "nothing";
    return { x, y, covered: `${described} is in the way` };
  }

  // Empties the field and puts `text` in as typing would (one input event), undoable.
  function fill(element, text) {
    element.focus();
    if (element.isContentEditable) {
      const range = document.createRange();
      range.selectNodeContents(element);
      const selection = getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
    } else {
      element.select();
    }
    if (text === "") document.execCommand("delete");
    else document.execCommand("insertText", false, text);
    // A field the editing command does not reach gets its value set as a framework would see it.
    if (!element.isContentEditable && element.value !== text) {
      Object.getOwnPropertyDescriptor(Object.getPrototypeOf(element), "value").set.call(element, text);
      element.dispatchEvent(new Event("input", { bubbles: true }));
    }
  }

  Object.defineProperty(window, "__resolver", {
    value: Object.freeze({ query, visible, enabled, editable, clickPoint, fill, accessibleName, roleOf, matcher }),
  });
}
